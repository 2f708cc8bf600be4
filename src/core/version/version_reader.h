// Finds the fixed file version in the version resource of a PE, NE or LE module.
#pragma once

#include "core/fs.h"
#include "core/version/byte_reader.h"
#include "core/version/found.h"

#include <cstdint>
#include <string>

namespace tandrel {

struct FileVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t release = 0;
    std::uint16_t build = 0;
    bool operator==(const FileVersion&) const = default;
};

// userLanguage is a Windows language id (0x0409 for US English), used to pick among
// the languages of the version resource the way the system does. Without a version
// the result says why ("not a module", ...).
Found<FileVersion> readFileVersion(const std::string& path, std::uint16_t userLanguage);
// The same over a file already open: what the path names, when it is a regular file.
Found<FileVersion> readFileVersion(const fs::ModuleFile& file, std::uint16_t userLanguage);

// The same over any source of bytes, so that the fuzzer and the tests need no files.
Found<FileVersion> readModuleVersion(const ByteSource& source, std::uint16_t userLanguage);

// "%d.%d.%d.%d": major, minor, release, build.
std::string formatVersion(const FileVersion& version);

} // namespace tandrel
