// On-disk layouts of the executable formats that carry a version resource: field
// offsets and constants only; the walkers read them through ByteReader and ModuleBytes.
// Every field the walkers read is named here.
#pragma once

#include <cstdint>

namespace tandrel::format {

// DOS header, the stub in front of every Windows module.
inline constexpr std::uint16_t dosMagic = 0x5A4D; // "MZ"
inline constexpr std::uint32_t dosNewHeaderOffset = 0x3C; // e_lfanew
inline constexpr std::uint32_t dosHeaderSize = 0x40;

inline constexpr std::uint32_t peSignature = 0x00004550; // "PE\0\0"
inline constexpr std::uint16_t neSignature = 0x454E; // "NE"
inline constexpr std::uint16_t leSignature = 0x454C; // "LE"
inline constexpr std::uint16_t lxSignature = 0x584C; // "LX"

// PE/COFF: the file header follows the four signature bytes.
namespace pe {
inline constexpr std::uint32_t fileHeaderOffset = 4;
inline constexpr std::uint32_t machine = 0; // within the file header
inline constexpr std::uint32_t numberOfSections = 2;
inline constexpr std::uint32_t timeDateStamp = 4;
inline constexpr std::uint32_t sizeOfOptionalHeader = 16;

inline constexpr std::uint16_t machineI386 = 0x014C;
inline constexpr std::uint16_t machineArm = 0x01C0;
inline constexpr std::uint16_t machineArmThumb2 = 0x01C4;
inline constexpr std::uint16_t machineAmd64 = 0x8664;
inline constexpr std::uint16_t machineArm64 = 0xAA64;
inline constexpr std::uint32_t optionalHeaderOffset = 24; // from the signature

inline constexpr std::uint16_t magicPe32 = 0x10B;
inline constexpr std::uint16_t magicPe32Plus = 0x20B;
inline constexpr std::uint32_t sizeOfHeaders = 60; // same place in both forms
inline constexpr std::uint32_t numberOfRvaAndSizesPe32 = 92;
inline constexpr std::uint32_t dataDirectoriesPe32 = 96;
inline constexpr std::uint32_t numberOfRvaAndSizesPe32Plus = 108;
inline constexpr std::uint32_t dataDirectoriesPe32Plus = 112;
inline constexpr std::uint32_t dataDirectorySize = 8; // an RVA (a file offset for certificates), then a size
inline constexpr std::uint32_t dataDirectoryAddress = 0;
inline constexpr std::uint32_t dataDirectoryLength = 4;
inline constexpr std::uint32_t resourceDirectoryIndex = 2;
// The one directory whose address is a file offset, not an RVA: signatures are not mapped.
inline constexpr std::uint32_t certificateDirectoryIndex = 4;

inline constexpr std::uint32_t sectionHeaderSize = 40;
inline constexpr std::uint32_t sectionVirtualAddress = 12;
inline constexpr std::uint32_t sectionSizeOfRawData = 16;
inline constexpr std::uint32_t sectionPointerToRawData = 20;

// Resource directory table and its entries; offsets in the tree are from its root.
inline constexpr std::uint32_t resourceDirectorySize = 16;
inline constexpr std::uint32_t resourceNamedEntries = 12;
inline constexpr std::uint32_t resourceIdEntries = 14;
inline constexpr std::uint32_t resourceEntrySize = 8;
inline constexpr std::uint32_t resourceEntryName = 0; // an integer id, or a name's offset
inline constexpr std::uint32_t resourceEntryTarget = 4; // a subdirectory's offset, or a data entry's
inline constexpr std::uint32_t resourceHighBit = 0x80000000; // a name, or a subdirectory
inline constexpr std::uint32_t resourceDataEntrySize = 16; // data RVA, size, code page, reserved
inline constexpr std::uint32_t dataEntryRva = 0;
inline constexpr std::uint32_t dataEntrySize = 4;
} // namespace pe

// NE, the 16-bit Windows format. Header offsets are from the "NE" signature.
namespace ne {
inline constexpr std::uint32_t resourceTable = 0x24; // ne_rsrctab, from the NE header
inline constexpr std::uint32_t residentNameTable = 0x26; // ne_restab: ends the resource table
// The resource table: the alignment shift, then the type records.
inline constexpr std::uint32_t alignmentShift = 0;
inline constexpr std::uint32_t firstTypeInfo = 2;
inline constexpr std::uint32_t typeInfoSize = 8; // type id, count, reserved
inline constexpr std::uint32_t typeInfoId = 0;
inline constexpr std::uint32_t typeInfoCount = 2;
inline constexpr std::uint32_t nameInfoSize = 12; // offset, length, flags, id, handle, usage
inline constexpr std::uint32_t nameInfoOffset = 0; // in alignment units, as is the length
inline constexpr std::uint32_t nameInfoLength = 2;
inline constexpr std::uint32_t nameInfoId = 6;
inline constexpr std::uint16_t integerId = 0x8000;
} // namespace ne

// LE, the format of Windows virtual device drivers. The header's fields sit at offsets
// from the "LE" signature; the resource offset they hold counts from the file's start.
namespace le {
inline constexpr std::uint32_t windowsResourceOffset = 0xB8; // e32_winresoff
inline constexpr std::uint32_t windowsResourceLength = 0xBC; // e32_winreslen
// The record in front of the version block: 0xFF, type, 0xFF, name, flags, size.
inline constexpr std::uint32_t recordTypeMark = 0;
inline constexpr std::uint32_t recordType = 1;
inline constexpr std::uint32_t recordNameMark = 3;
inline constexpr std::uint32_t recordName = 4;
inline constexpr std::uint32_t recordDataSize = 8;
inline constexpr std::uint32_t resourceRecordSize = 12;
inline constexpr std::uint8_t ordinalMark = 0xFF;
} // namespace le

inline constexpr std::uint16_t rtVersion = 16;
inline constexpr std::uint16_t vsVersionInfo = 1;
inline constexpr std::uint16_t languageNeutral = 0x0000;
inline constexpr std::uint16_t languageUsEnglish = 0x0409;

// VS_VERSIONINFO. The 32-bit form has wLength, wValueLength, wType and a UTF-16 key;
// the 16-bit form only wLength and wValueLength and a single-byte key. The value
// (VS_FIXEDFILEINFO) follows the key on a four-byte boundary from the block start.
namespace vs {
// wLength is 16 bits, so no block, and nothing the reader needs, lies further in.
inline constexpr std::uint32_t maxBlockLength = 0xFFFF;
inline constexpr std::uint32_t valueLength = 2;
inline constexpr std::uint32_t key16 = 4;
inline constexpr std::uint32_t key32 = 6;
inline constexpr std::uint32_t type32 = 4; // wType: 1 for text, 0 for binary
inline constexpr std::uint32_t fileVersionMs = 8; // within VS_FIXEDFILEINFO
inline constexpr std::uint32_t fileVersionLs = 12;
inline constexpr std::uint32_t fileVersionEnd = 16;
inline constexpr std::uint32_t productVersionMs = 16;
inline constexpr std::uint32_t productVersionLs = 20;
inline constexpr std::uint32_t fileFlagsMask = 24;
inline constexpr std::uint32_t fileFlags = 28;
inline constexpr std::uint32_t fileOs = 32;
inline constexpr std::uint32_t fileType = 36;
inline constexpr std::uint32_t fileSubtype = 40;
inline constexpr std::uint32_t fixedFileInfoSize = 52;

inline constexpr std::uint32_t flagDebug = 0x01;
inline constexpr std::uint32_t flagPrerelease = 0x02;
inline constexpr std::uint32_t flagPatched = 0x04;
inline constexpr std::uint32_t flagPrivateBuild = 0x08;
inline constexpr std::uint32_t flagSpecialBuild = 0x20;

// The root's children: StringFileInfo holds one StringTable per "llllcccc" key (language
// and code page in hexadecimal), each holding String nodes; VarFileInfo holds the Var
// "Translation", an array of language and code page pairs, two 16-bit words each.
inline constexpr const char* stringFileInfoKey = "StringFileInfo";
inline constexpr const char* varFileInfoKey = "VarFileInfo";
inline constexpr const char* translationKey = "Translation";
inline constexpr std::uint32_t tableKeyLength = 8;
inline constexpr std::uint32_t translationEntrySize = 4;
inline constexpr std::uint32_t translationLanguage = 0;
inline constexpr std::uint32_t translationCodePage = 2;

// dwFileType
inline constexpr std::uint32_t typeApplication = 1;
inline constexpr std::uint32_t typeDll = 2;
inline constexpr std::uint32_t typeDriver = 3;
inline constexpr std::uint32_t typeFont = 4;
inline constexpr std::uint32_t typeVxd = 5;
inline constexpr std::uint32_t typeStaticLibrary = 7;
// dwFileOS: the system in the high word, the window system in the low one.
inline constexpr std::uint32_t osWindows16 = 0x00000001;
inline constexpr std::uint32_t osWindows32 = 0x00000004;
inline constexpr std::uint32_t osDosWindows16 = 0x00010001;
inline constexpr std::uint32_t osDosWindows32 = 0x00010004;
inline constexpr std::uint32_t osOs216Pm16 = 0x00020002;
inline constexpr std::uint32_t osOs232Pm32 = 0x00030003;
inline constexpr std::uint32_t osNt = 0x00040000;
inline constexpr std::uint32_t osNtWindows32 = 0x00040004;
} // namespace vs

} // namespace tandrel::format
