/*
 * Takes version blocks apart, in both the 16-bit and the 32-bit form. A block is a tree of nodes,
 * each a short header, a key, a value and children. The fixed file information is read from the
 * root's value through rootValue, while readVersionNode and forEachVersionNode open the nodes
 * below. Alignment is counted from the start of the reader passed in, so each reader must begin at
 * a dword boundary of the block. The form is judged once from the root by isSixteenBitBlock and
 * must be passed on unchanged for its descendants.
 */
#include "core/version/version_block.h"

#include "core/text.h"
#include "core/version/module_format.h"

#include <algorithm>

namespace tandrel {

namespace {

std::uint64_t alignToDword(std::uint64_t offset)
{
    // Rounds up to a multiple of four: a 32-bit root key of 15 characters ends at 6 + 32 = 38, so
    // its value starts at 40.
    return (offset + 3) & ~std::uint64_t{3};
}

// The offset just past the key's terminating NUL, within the block.
std::optional<std::uint64_t> keyEnd(const ByteReader& block, bool sixteenBit)
{
    if (sixteenBit) {
        for (std::uint64_t at = format::vs::key16; at < block.size(); ++at) {
            if (*block.u8(at) == 0) // at < size: the read cannot fail
                return at + 1;
        }
        return std::nullopt;
    }
    for (std::uint64_t at = format::vs::key32; block.contains(at, 2); at += 2) {
        if (*block.u16(at) == 0)
            return at + 2;
    }
    return std::nullopt;
}

constexpr std::uint32_t replacement = 0xFFFD;

// Windows-1252's 0x80 to 0x9F; the rest of its upper half is Latin-1.
constexpr std::uint16_t windows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// end must come from keyEnd on the same node, which makes the sub call succeed. For UTF-16 the
// limit leaves four output bytes per unit, and a unit needs at most three.
std::string keyText(const ByteReader& node, bool sixteenBit, std::uint64_t end)
{
    const std::uint64_t from = sixteenBit ? format::vs::key16 : format::vs::key32;
    return decodeVersionText(*node.sub(from, end - from), sixteenBit,
                             static_cast<std::size_t>(end - from) * 2);
}

// Each half holds two numbers, the high word first: 0x000A0000 and 0x4A610001 give 10.0.19041.1.
FileVersion versionOf(std::uint32_t ms, std::uint32_t ls)
{
    return {static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms & 0xFFFF),
            static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls & 0xFFFF)};
}

// The root's value: at least fileVersionEnd bytes, as long as wValueLength says.
Found<ByteReader> rootValue(const ByteReader& block)
{
    using R = Found<ByteReader>;
    const auto valueLength = block.u16(format::vs::valueLength);
    if (!valueLength)
        return R::none("version block too short");
    const auto end = keyEnd(block, isSixteenBitBlock(block));
    if (!end)
        return R::none("version block key not terminated");
    // The root value is read as binary whatever wType says, and neither the key
    // nor the signature is insisted on: the system's own query does not.
    if (*valueLength < format::vs::fileVersionEnd)
        return R::none("no fixed file information");
    // The value must lie wholly inside the block; readVersionNode, in contrast, shortens a value
    // that runs over.
    const auto value = block.sub(alignToDword(*end), *valueLength);
    if (!value)
        return R::none("fixed file information outside the version block");
    return *value;
}

} // namespace

// Decodes to UTF-8 up to the first NUL, the end of the bytes or the limit. A missing terminator is
// no error.
std::string decodeVersionText(const ByteReader& bytes, bool sixteenBit, std::size_t maxBytes)
{
    std::string out;
    // Most of a module's strings are ASCII: a byte each, one allocation for the whole.
    out.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(sixteenBit ? bytes.size() : bytes.size() / 2, maxBytes)));
    auto add = [&](std::uint32_t c) {
        const std::size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // A character that does not fit whole is left out and ends the text, so the limit never
        // splits a UTF-8 sequence.
        if (out.size() + length > maxBytes)
            return false;
        if (length == 1)
            out += static_cast<char>(c);
        else
            appendUtf8(out, c);
        return true;
    };
    if (sixteenBit) {
        for (std::uint64_t at = 0; at < bytes.size(); ++at) {
            const std::uint8_t b = *bytes.u8(at);
            if (b == 0 || !add(b < 0x80 || b >= 0xA0 ? b : windows1252High[b - 0x80]))
                break;
        }
        return out;
    }
    for (std::uint64_t at = 0; bytes.contains(at, 2); at += 2) {
        std::uint32_t c = *bytes.u16(at);
        if (c == 0)
            break;
        if (c >= 0xD800 && c < 0xDC00) {
            const auto low = bytes.u16(at + 2);
            if (low && *low >= 0xDC00 && *low < 0xE000) {
                // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step below skips the low half.
                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00u);
                at += 2;
            } else {
                // Only the unpaired high half is replaced; the unit after it is decoded on its own
                // in the next round.
                c = replacement;
            }
        } else if (c >= 0xDC00 && c < 0xE000) {
            c = replacement;
        }
        if (!add(c))
            break;
    }
    return out;
}

bool isSixteenBitBlock(const ByteReader& block)
{
    // Offset 4 holds the key's first character in the 16-bit form, but the low byte of wType, 0 or
    // 1, in the 32-bit form. A block too short to tell counts as 32-bit.
    const auto first = block.u8(format::vs::key16);
    return first && *first >= 0x20;
}

Found<VersionNode> readVersionNode(const ByteReader& bytes, bool sixteenBit)
{
    using R = Found<VersionNode>;
    const auto length = bytes.u16(0);
    const auto valueLength = bytes.u16(format::vs::valueLength);
    const auto type = sixteenBit ? std::optional<std::uint16_t>(0) : bytes.u16(format::vs::type32);
    if (!length || !valueLength || !type)
        return R::none("version entry too short");
    // A declared length beyond the available bytes is cut to them, so the clamped sub calls below
    // cannot fail.
    const ByteReader node = *bytes.sub(0, std::min<std::uint64_t>(*length, bytes.size()));
    const auto end = keyEnd(node, sixteenBit);
    if (!end)
        return R::none("version entry key not terminated");
    VersionNode result;
    result.key = keyText(node, sixteenBit, *end);
    result.text = !sixteenBit && *type == 1;
    const std::uint64_t valueAt = std::min<std::uint64_t>(alignToDword(*end), node.size());
    // Text values count UTF-16 units and others count bytes: a length of 5 means 10 bytes of text.
    const std::uint64_t valueSize = result.text ? std::uint64_t{*valueLength} * 2 : *valueLength;
    result.value = *node.sub(valueAt, std::min(valueSize, node.size() - valueAt));
    // Keeps all bytes up to the node's end, independent of what wValueLength says.
    result.valueToEnd = *node.sub(valueAt, node.size() - valueAt);
    // Uses the declared value size, not the shortened one, so a value that overruns the node
    // leaves no children. A value at 40 of 52 bytes puts the children at 92.
    const std::uint64_t childrenAt = std::min<std::uint64_t>(alignToDword(valueAt + valueSize), node.size());
    result.children = *node.sub(childrenAt, node.size() - childrenAt);
    return result;
}

// Returns an empty text at the end of the list, at a zero length or when visit returns false, else
// the reason. Nodes before a malformed one have already been visited by then.
std::string_view forEachVersionNode(const ByteReader& children, bool sixteenBit,
                                    const std::function<bool(const VersionNode&)>& visit)
{
    // Each step moves forward by at least a header, so the walk ends.
    const std::uint64_t header = sixteenBit ? format::vs::key16 : format::vs::key32;
    // A node's length leaves out the padding after it, so the next one starts at the rounded
    // offset: after 38 bytes, at 40. The last node may lack that padding, and the offset may then
    // pass the end.
    for (std::uint64_t at = 0; at < children.size(); at = alignToDword(at + *children.u16(at))) {
        const auto length = children.u16(at);
        if (!length || *length == 0)
            return {};
        if (*length < header)
            return "version entry too short";
        const auto bytes = children.sub(at, *length);
        if (!bytes)
            return "version entry longer than its parent";
        const auto node = readVersionNode(*bytes, sixteenBit);
        if (!node)
            return node.reason;
        if (!visit(*node))
            return {};
    }
    return {};
}

Found<FileVersion> readFixedFileVersion(const ByteReader& block)
{
    const auto value = rootValue(block);
    if (!value)
        return Found<FileVersion>::none(value.reason);
    // The value holds at least fileVersionEnd bytes, checked above, so both reads succeed.
    return versionOf(*value->u32(format::vs::fileVersionMs), *value->u32(format::vs::fileVersionLs));
}

Found<FixedFileInfo> readFixedFileInfo(const ByteReader& block)
{
    using R = Found<FixedFileInfo>;
    const auto value = rootValue(block);
    if (!value)
        return R::none(value.reason);
    // All 52 bytes are needed here, but readFixedFileVersion needs only 16, so a short value can
    // still give a file version. This check also covers the unchecked reads below.
    if (value->size() < format::vs::fixedFileInfoSize)
        return R::none("fixed file information too short");
    namespace vs = format::vs;
    FixedFileInfo info;
    info.file = versionOf(*value->u32(vs::fileVersionMs), *value->u32(vs::fileVersionLs));
    info.product = versionOf(*value->u32(vs::productVersionMs), *value->u32(vs::productVersionLs));
    // Only the bits the mask declares valid mean anything.
    info.flags = *value->u32(vs::fileFlags) & *value->u32(vs::fileFlagsMask);
    info.fileOs = *value->u32(vs::fileOs);
    info.fileType = *value->u32(vs::fileType);
    info.fileSubtype = *value->u32(vs::fileSubtype);
    return info;
}

} // namespace tandrel
