// What a module says of itself besides its version: its format and machine, the PE
// header's time stamp and signature, the whole fixed file information and the strings.
// Read from the same open and the same few reads as the version.
#pragma once

#include "core/fs.h"
#include "core/version/byte_reader.h"
#include "core/version/found.h"
#include "core/version/string_file_info.h"
#include "core/version/version_block.h"
#include "core/version/version_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandrel {

enum class ModuleFormat { pe32, pe32Plus, ne, le };

struct ModuleKind {
    ModuleFormat format = ModuleFormat::pe32;
    std::uint16_t machine = 0; // IMAGE_FILE_HEADER's Machine; 0 outside PE
    std::optional<std::uint32_t> timeStamp; // PE only: seconds since 1970, as the linker wrote it
    bool certificate = false; // PE only: a certificate table (a signature) lies in the file
};

struct ModuleDetails {
    Found<FileVersion> version = Found<FileVersion>::none("not read"); // what the Version column reads
    Found<ModuleKind> kind = Found<ModuleKind>::none("not read");
    Found<FixedFileInfo> fixed = Found<FixedFileInfo>::none("not read");
    Found<StringInfo> strings = Found<StringInfo>::none("not read");
    // Whether the strings' FileVersion names other numbers than the fixed file version;
    // nothing when either is missing or the string holds no numbers.
    std::optional<bool> fileVersionDiffers;
};

ModuleDetails readModuleDetails(const ByteSource& source, std::uint16_t userLanguage);
// Over a file already open, as readFileVersion; a file that is not a regular one has
// no details, each part saying so.
ModuleDetails readFileDetails(const fs::ModuleFile& file, std::uint16_t userLanguage);

// "PE32", "PE32+", "NE", "LE".
std::string formatName(ModuleFormat format);
// "i386", "AMD64", "ARM64", "ARM", "16-bit" (NE), "VxD" (LE), else the PE machine
// number in hexadecimal ("0x01F0").
std::string machineName(const ModuleKind& kind);
// The set flags' names: "debug", "prerelease", "patched", "private build", "special build".
std::vector<std::string> fileFlagNames(std::uint32_t flags);
// "Windows NT", "Windows (32-bit)", "DOS, Windows 3.x", ...; the number in hexadecimal
// for others.
std::string fileOsName(std::uint32_t fileOs);
// "application", "DLL", "driver", "font", "VxD", "static library", "unknown".
std::string fileTypeName(std::uint32_t fileType);
// "2026-12-24 15:48:24 UTC".
std::string utcTimeText(std::uint32_t secondsSince1970);

} // namespace tandrel
