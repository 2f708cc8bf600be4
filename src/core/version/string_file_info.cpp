/*
 * Picks one language's string table out of a version block and copies its known strings, and
 * separately turns a version string into four numbers. readStringInfo walks the root's children to
 * note the string and translation branches, walks the string tables to collect those with a usable
 * key, lets pickTable choose among them, and then walks the chosen table. The form of the block,
 * 16-bit or 32-bit, is decided once from its first bytes and passed to every later step, since it
 * changes where each node's parts lie. parseVersionString needs no block and works on text alone.
 */
#include "core/version/string_file_info.h"

#include "core/text.h"
#include "core/version/module_format.h"
#include "core/version/version_block.h"

#include <vector>

namespace tandrel {

const std::array<StringField, 8> stringFields = {{
    {"CompanyName", &StringInfo::companyName},
    {"FileDescription", &StringInfo::fileDescription},
    {"FileVersion", &StringInfo::fileVersion},
    {"ProductName", &StringInfo::productName},
    {"ProductVersion", &StringInfo::productVersion},
    {"OriginalFilename", &StringInfo::originalFilename},
    {"InternalName", &StringInfo::internalName},
    {"LegalCopyright", &StringInfo::legalCopyright},
}};

namespace {

namespace vs = format::vs;

// "040904B0" becomes 0x040904B0, whose upper half is the language 0x0409 and whose lower half is
// the code page 0x04B0, or 1200. A key of another length, or with a character that is no hex
// digit, gives nothing.
std::optional<std::uint32_t> hexKey(const std::string& key)
{
    if (key.size() != vs::tableKeyLength)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : key) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value << 4 | digit;
    }
    return value;
}

struct Table {
    std::uint16_t language;
    std::uint16_t codePage;
    ByteReader strings;
};

// The first language and code page pair of VarFileInfo\Translation.
std::optional<std::pair<std::uint16_t, std::uint16_t>> firstTranslation(const ByteReader& vars,
                                                                        bool sixteenBit)
{
    std::optional<std::pair<std::uint16_t, std::uint16_t>> found;
    forEachVersionNode(vars, sixteenBit, [&](const VersionNode& var) {
        if (!equalsIgnoringAsciiCase(var.key, vs::translationKey))
            return true;
        const auto language = var.value.u16(vs::translationLanguage);
        const auto codePage = var.value.u16(vs::translationCodePage);
        if (language && codePage)
            found = {{*language, *codePage}};
        // Returning false ends the walk at the first Translation entry, even when its value is too
        // short to hold a pair; found then stays empty.
        return false;
    });
    return found;
}

// The order the tables are tried in when the one the translation names is missing.
const Table* pickTable(const std::vector<Table>& tables,
                       const std::optional<std::pair<std::uint16_t, std::uint16_t>>& wanted)
{
    // The first match in file order wins. The result points into tables, so it holds only while
    // that vector is left unchanged.
    auto find = [&](auto&& accept) -> const Table* {
        for (const auto& t : tables) {
            if (accept(t))
                return &t;
        }
        return nullptr;
    };
    const Table* table = nullptr;
    // If the translation names 0x0409 with 1200 and the block has only 0x0409 with 1252 and 0x0407
    // with 1200, the exact search fails and the language search takes the first of the two:
    // language outweighs code page.
    if (wanted) {
        table =
            find([&](const Table& t) { return t.language == wanted->first && t.codePage == wanted->second; });
        if (!table)
            table = find([&](const Table& t) { return t.language == wanted->first; });
    }
    if (!table)
        table = find([](const Table& t) { return t.language == format::languageNeutral; });
    if (!table)
        table = find([](const Table& t) { return t.language == format::languageUsEnglish; });
    // The vector must not be empty here; readStringInfo returns before the call when it has no
    // table.
    if (!table)
        table = &tables.front();
    return table;
}

} // namespace

Found<StringInfo> readStringInfo(const ByteReader& block)
{
    using R = Found<StringInfo>;
    const bool sixteenBit = isSixteenBitBlock(block);
    const auto root = readVersionNode(block, sixteenBit);
    if (!root)
        return R::none(root.reason);

    std::optional<ByteReader> stringFileInfo;
    std::optional<ByteReader> varFileInfo;
    // The first branch of each name is kept and later ones of the same name are ignored. The
    // visitor goes on to the end because the two branches may come in either order.
    const auto rootBroken = forEachVersionNode(root->children, sixteenBit, [&](const VersionNode& child) {
        if (!stringFileInfo && equalsIgnoringAsciiCase(child.key, vs::stringFileInfoKey))
            stringFileInfo = child.children;
        else if (!varFileInfo && equalsIgnoringAsciiCase(child.key, vs::varFileInfoKey))
            varFileInfo = child.children;
        return true;
    });
    // Damage among the root's children is reported only when it may explain the missing branch. If
    // the strings were found before the broken entry, reading carries on.
    if (!stringFileInfo)
        return R::none(rootBroken.empty() ? "no string information" : rootBroken);

    // A table whose key is no language and code page cannot be chosen, so it is passed over.
    std::vector<Table> tables;
    const auto tablesBroken = forEachVersionNode(*stringFileInfo, sixteenBit, [&](const VersionNode& table) {
        if (const auto key = hexKey(table.key))
            tables.push_back(
                {static_cast<std::uint16_t>(*key >> 16), static_cast<std::uint16_t>(*key), table.children});
        return true;
    });
    if (tables.empty())
        return R::none(tablesBroken.empty() ? "no string table" : tablesBroken);

    // Without a VarFileInfo branch there is no wanted pair, and pickTable starts with its neutral
    // language step.
    const Table& table =
        *pickTable(tables, varFileInfo ? firstTranslation(*varFileInfo, sixteenBit) : std::nullopt);
    StringInfo info;
    info.language = table.language;
    info.codePage = table.codePage;
    std::array<bool, stringFields.size()> seen{};
    const auto stringsBroken = forEachVersionNode(table.strings, sixteenBit, [&](const VersionNode& string) {
        for (std::size_t i = 0; i < stringFields.size(); ++i) {
            if (!seen[i] && equalsIgnoringAsciiCase(string.key, stringFields[i].name)) {
                seen[i] = true; // the first of two equal keys, as a lookup by key finds it
                info.*stringFields[i].member =
                    decodeVersionText(string.valueToEnd, sixteenBit, maxStringBytes);
            }
        }
        return true;
    });
    // This walk is stricter than the two before it: one broken entry in the chosen table discards
    // the strings already read.
    if (!stringsBroken.empty())
        return R::none(stringsBroken);
    return info;
}

std::optional<FileVersion> parseVersionString(const std::string& text)
{
    std::array<std::uint32_t, 4> parts{};
    std::size_t count = 0;
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && text[at] == ' ')
            ++at;
    };
    skipBlanks();
    while (count < parts.size()) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9')
            break;
        std::uint32_t n = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            n = n * 10 + static_cast<std::uint32_t>(text[at++] - '0');
            // Testing after each digit keeps n at 65535 or less before the next multiplication, so
            // it cannot overflow. A part that is too large rejects the whole string: "1.70000"
            // gives nothing, not 1.0. Text behind the fourth number is not looked at.
            if (n > 0xFFFF)
                return std::nullopt;
        }
        parts[count++] = n;
        skipBlanks();
        if (at >= text.size() || (text[at] != '.' && text[at] != ','))
            break;
        ++at;
        skipBlanks();
    }
    if (count == 0)
        return std::nullopt;
    return FileVersion{static_cast<std::uint16_t>(parts[0]), static_cast<std::uint16_t>(parts[1]),
                       static_cast<std::uint16_t>(parts[2]), static_cast<std::uint16_t>(parts[3])};
}

} // namespace tandrel
