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
#include <utility>
#include <vector>

namespace tandrel::fixture {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void put32(Bytes& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t get32(const Bytes& bytes, std::size_t offset);
void writeFile(const std::string& path, const Bytes& bytes);

using Strings = std::vector<std::pair<std::string, std::string>>; // name, value (UTF-8)

struct StringTable {
    std::string key = "040904B0";
    Strings strings{};
};

struct BlockOptions {
    FileVersion file{};
    std::optional<FileVersion> product{}; // the file version when not given
    bool sixteenBit = false; // the single-byte form of 16-bit Windows; its strings are written byte for byte
    std::optional<std::uint16_t> valueLength{}; // written in place of the true 52
    std::string key = "VS_VERSION_INFO";
    std::uint16_t type = 0; // wType of the root, 32-bit form only
    std::uint32_t flags = 0;
    std::uint32_t flagsMask = 0x3F;
    std::uint32_t fileOs = 0; // the form's usual one when 0
    std::uint32_t fileType = 1;
    // The US English table's strings; a FileVersion of the product version when not given.
    std::optional<Strings> strings{};
    std::optional<std::vector<StringTable>> tables{}; // in place of that one table; empty: none
    bool stringFileInfo = true;
    // Language and code page pairs; US English and Unicode when not given, no VarFileInfo when empty.
    std::optional<std::vector<std::pair<std::uint16_t, std::uint16_t>>> translations{};
    bool stringValueLengthInBytes = false; // as some tools count a string's wValueLength
};

// Where the nodes of a built block lie: each node's wLength is at its offset, then
// wValueLength, then (32-bit form) wType, then the key.
struct VersionBlockImage {
    Bytes bytes;
    std::size_t stringFileInfo = 0;
    std::size_t firstTable = 0;
    std::size_t firstString = 0;
    std::size_t firstStringValue = 0;
    std::size_t varFileInfo = 0;
};
inline constexpr std::size_t nodeValueLength = 2;

// A whole VS_VERSIONINFO: the fixed file information, a StringFileInfo whose
// FileVersion string is the product version unless strings are given, and a VarFileInfo.
VersionBlockImage buildVersionBlock(const BlockOptions& options);
Bytes versionBlock(const BlockOptions& options);
Bytes versionBlock32(const FileVersion& file);
Bytes versionBlock16(const FileVersion& file);

// VS_FIXEDFILEINFO: where it starts within the block these options give, its signature
// field and its size.
std::size_t fixedInfoOffset(const BlockOptions& options);
inline constexpr std::size_t fixedInfoSignature = 0;
inline constexpr std::size_t fixedInfoSize = 52;

struct Resource {
    std::uint16_t type = 16;
    std::uint16_t id = 1; // ignored when the resource has a name
    std::uint16_t language = 0x0409;
    Bytes data{};
    std::optional<std::string> name{}; // a named entry, listed before the ids
};

struct PeOptions {
    bool pe32Plus = false;
    std::optional<std::uint16_t> machine{}; // i386, or AMD64 for PE32+, when not given
    std::uint32_t timeStamp = 0;
    std::uint32_t certificateSize = 0; // a certificate table of this size at the file's end
    std::vector<Resource> resources{}; // none: no resource directory at all
    std::uint32_t codeSize = 0x200; // raw size of the section before the resources
    std::uint32_t headersRoom = 0; // free bytes at least, after the section table
};

// Each member names the file offset of the structure or field it is named after.
struct PeImage {
    Bytes bytes;
    std::size_t peHeader = 0; // the "PE\0\0" signature
    std::size_t numberOfSections = 0;
    std::size_t sizeOfOptionalHeader = 0;
    std::size_t optionalHeader = 0;
    std::size_t numberOfRvaAndSizes = 0;
    std::size_t sizeOfHeaders = 0;
    std::size_t certificateDataDirectory = 0; // the table's file offset, then its size
    std::size_t resourceDataDirectory = 0; // the resource tree's RVA, then its size
    std::size_t sectionTable = 0;
    std::size_t resourceSizeOfRawData = 0; // in the resource section's header
    std::size_t resourceDirectory = 0; // the root of the resource tree
    std::size_t rootIdEntryCount = 0;
    std::uint32_t resourceRva = 0;
    // The first version resource's entries: type 16, id 1, its first language
    // (each an id, then a target), and its data entry (RVA, size, code page, reserved).
    std::size_t typeEntry = 0;
    std::size_t typeEntryTarget = 0;
    std::size_t nameEntry = 0;
    std::size_t nameEntryTarget = 0;
    std::size_t languageEntry = 0;
    std::size_t languageEntryTarget = 0;
    std::size_t dataEntry = 0; // also its RVA field
    std::size_t dataEntrySizeField = 0;
};

PeImage buildPe(const PeOptions& options);
// A PE32 (or PE32+) module whose only resource is the version block in US English.
Bytes pe32(const Bytes& block);
Bytes pe32Plus(const Bytes& block);

struct NeImage {
    Bytes bytes;
    std::size_t neHeader = 0;
    std::size_t resourceTableField = 0; // ne_rsrctab: the table's offset from the NE header
    std::size_t resourceTable = 0; // the alignment shift, then the type records
    std::size_t versionTypeInfo = 0; // type id, count
    std::size_t versionTypeCount = 0;
    std::size_t versionNameInfo = 0; // offset, length (both in alignment units), flags, id
    std::size_t versionNameOffset = 0;
    std::size_t versionNameLength = 0;
};

// resources' languages and names are ignored: NE has neither here. alignShift: the table's shift count.
NeImage buildNe(const std::vector<Resource>& resources, std::uint16_t alignShift = 4);
Bytes ne(const Bytes& block);

struct LeImage {
    Bytes bytes;
    std::size_t leHeader = 0;
    std::size_t winResOffset = 0; // the header's fields: the resource's file offset
    std::size_t winResLength = 0; // and its length, record included
    std::size_t resourceRecord = 0; // 0 when there is no version resource
    std::size_t recordType = 0;
    std::size_t recordSize = 0; // the record's size field: the block's length
    std::size_t block = 0; // the version block, after the record
};

// An empty block leaves the Windows resource out. lx writes an OS/2 "LX" signature.
LeImage buildLe(const Bytes& block, bool lx = false);
Bytes le(const Bytes& block);

// The sample folder that `build.sh start` opens: a module of each format with a known
// version, and a file without one.
void writeSampleModules(const std::string& dir);

} // namespace tandrel::fixture
