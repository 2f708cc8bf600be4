// The strings of a version block: the table of one language from StringFileInfo.
#pragma once

#include "core/version/byte_reader.h"
#include "core/version/found.h"
#include "core/version/version_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tandrel {

struct StringInfo {
    // The table read: its language and code page, from its key.
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
    // UTF-8; empty when the table has no such string.
    std::string companyName;
    std::string fileDescription;
    std::string fileVersion;
    std::string productName;
    std::string productVersion;
    std::string originalFilename;
    std::string internalName;
    std::string legalCopyright;
};

// Each string's name in the table, and where StringInfo keeps it, in the order the
// details are shown.
struct StringField {
    const char* name;
    std::string StringInfo::*member;
};
extern const std::array<StringField, 8> stringFields;

// No string is kept longer than this, so a block of any content costs a few KiB.
inline constexpr std::size_t maxStringBytes = 1024;

// block: the whole version resource. The table is the one the translation table names
// first; without it, one of the same language in another code page, then a neutral or
// US English one, then the first table there is.
Found<StringInfo> readStringInfo(const ByteReader& block);

// The four numbers a FileVersion string begins with ("1.2.3.4", "1, 2, 3, 4",
// "10.0.19041.1 (WinBuild...)"), missing trailing ones as 0; nothing when it begins
// with none.
std::optional<FileVersion> parseVersionString(const std::string& text);

} // namespace tandrel
