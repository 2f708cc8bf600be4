// Composes small PE32, PE32+, NE and LE images with a given version resource, for
// the tests, the samples folder, the fuzzer's seeds and the benchmark. Each image
// comes with the offsets of its main structures, so that a test can break one field.
#pragma once

#include "core/version/version_reader.h"
#include "support/temp_folder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandrel::fixture {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void put32(Bytes& bytes, std::size_t offset, std::uint32_t value);
void writeFile(const std::string& path, const Bytes& bytes);

// A fresh folder under the system's temporary folder, removed with its files.
using TempFolder = testing::TempFolder;

struct BlockOptions {
    FileVersion file{};
    std::optional<FileVersion> product{}; // the file version when not given
    bool sixteenBit = false; // the single-byte form of 16-bit Windows
    std::optional<std::uint16_t> valueLength{}; // written in place of the true 52
    std::string key = "VS_VERSION_INFO";
    std::uint16_t type = 0; // wType of the root, 32-bit form only
};

// A whole VS_VERSIONINFO: the fixed file information, a StringFileInfo whose
// FileVersion string is the product version, and a VarFileInfo.
Bytes versionBlock(const BlockOptions& options);
Bytes versionBlock32(const FileVersion& file);
Bytes versionBlock16(const FileVersion& file);

struct Resource {
    std::uint16_t type = 16;
    std::uint16_t id = 1;
    std::uint16_t language = 0x0409;
    Bytes data{};
};

struct PeOptions {
    bool pe32Plus = false;
    std::vector<Resource> resources{}; // none: no resource directory at all
    std::uint32_t codeSize = 0x200; // raw size of the section before the resources
};

struct PeImage {
    Bytes bytes;
    std::size_t peHeader = 0; // the "PE\0\0" signature
    std::size_t optionalHeader = 0;
    std::size_t sectionTable = 0;
    std::size_t resourceDirectory = 0; // file offset of the root of the resource tree
    std::uint32_t resourceRva = 0;
};

PeImage buildPe(const PeOptions& options);
// A PE32 (or PE32+) module whose only resource is the version block in US English.
Bytes pe32(const Bytes& block);
Bytes pe32Plus(const Bytes& block);

struct NeImage {
    Bytes bytes;
    std::size_t neHeader = 0;
    std::size_t resourceTable = 0; // the alignment shift, then the type records
};

// resources' languages are ignored: NE has none. alignShift: the table's shift count.
NeImage buildNe(const std::vector<Resource>& resources, std::uint16_t alignShift = 4);
Bytes ne(const Bytes& block);

struct LeImage {
    Bytes bytes;
    std::size_t leHeader = 0;
    std::size_t resourceRecord = 0; // 0 when there is no version resource
};

// An empty block leaves the Windows resource out. lx writes an OS/2 "LX" signature.
LeImage buildLe(const Bytes& block, bool lx = false);
Bytes le(const Bytes& block);

} // namespace tandrel::fixture
