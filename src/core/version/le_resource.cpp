#include "core/version/module_format.h"
#include "core/version/resource_walkers.h"

namespace tandrel {

Found<ResourceSpan> findLeVersionResource(ModuleBytes& bytes, std::uint64_t leHeader)
{
    namespace le = format::le;
    using R = Found<ResourceSpan>;
    const auto offset = bytes.u32(leHeader + le::windowsResourceOffset);
    const auto length = bytes.u32(leHeader + le::windowsResourceLength);
    if (!offset || !length)
        return R::none("truncated LE header");
    if (*offset == 0 || *length == 0)
        return R::none("no version resource");
    if (*length < le::resourceRecordSize || !bytes.contains(*offset, *length))
        return R::none("version resource outside the file");

    const auto typeMark = bytes.u8(*offset);
    const auto type = bytes.u16(*offset + 1);
    const auto nameMark = bytes.u8(*offset + 3);
    const auto name = bytes.u16(*offset + 4);
    const auto size = bytes.u32(*offset + 8);
    if (!typeMark || !type || !nameMark || !name || !size)
        return R::none("version resource outside the file");
    if (*typeMark != le::ordinalMark || *type != format::rtVersion || *nameMark != le::ordinalMark
        || *name != format::vsVersionInfo)
        return R::none("no version resource");
    if (*size == 0)
        return R::none("empty version resource");
    if (*size > *length - le::resourceRecordSize)
        return R::none("version resource longer than its record");
    return ResourceSpan{std::uint64_t{*offset} + le::resourceRecordSize, *size};
}

} // namespace tandrel
