#include "core/version/version_block.h"

#include "core/version/module_format.h"

namespace tandrel {

namespace {

std::uint64_t alignToDword(std::uint64_t offset)
{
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

} // namespace

bool isSixteenBitBlock(const ByteReader& block)
{
    const auto first = block.u8(format::vs::key16);
    return first && *first >= 0x20;
}

Found<FileVersion> readFixedFileVersion(const ByteReader& block)
{
    using R = Found<FileVersion>;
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
    const auto value = block.sub(alignToDword(*end), *valueLength);
    if (!value)
        return R::none("fixed file information outside the version block");
    // The value holds at least fileVersionEnd bytes, checked above, so both reads succeed.
    const std::uint32_t ms = *value->u32(format::vs::fileVersionMs);
    const std::uint32_t ls = *value->u32(format::vs::fileVersionLs);
    return FileVersion{static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms & 0xFFFF),
                       static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls & 0xFFFF)};
}

} // namespace tandrel
