/*
 * Finds the version resource that an LE module's header points to directly, by file offset and
 * length. The header leads to a single record, whose type and name must both be ordinals with the
 * version resource's values. The data follows the fixed-size record and is returned as a region,
 * not copied.
 */
#include "core/version/module_format.h"
#include "core/version/resource_walkers.h"

namespace tandrel {

Found<ModuleBytes::Region> findLeVersionResource(ModuleBytes& bytes, std::uint64_t leHeader)
{
    namespace le = format::le;
    using R = Found<ModuleBytes::Region>;
    const auto file = bytes.whole();
    const auto offset = file.u32(leHeader + le::windowsResourceOffset);
    const auto length = file.u32(leHeader + le::windowsResourceLength);
    if (!offset || !length)
        return R::none("truncated LE header");
    // Offset 0 would pass sub() and take the start of the file for a record.
    if (*offset == 0 || *length == 0)
        return R::none("no version resource");
    const auto record = file.sub(*offset, *length);
    if (!record)
        return R::none("version resource outside the file");
    if (record->size() < le::resourceRecordSize)
        return R::none("version resource shorter than its record");

    const auto typeMark = record->u8(le::recordTypeMark);
    const auto type = record->u16(le::recordType);
    const auto nameMark = record->u8(le::recordNameMark);
    const auto name = record->u16(le::recordName);
    const auto size = record->u32(le::recordDataSize);
    if (!typeMark || !type || !nameMark || !name || !size)
        return R::none("version resource unreadable");
    if (*typeMark != le::ordinalMark || *type != format::rtVersion || *nameMark != le::ordinalMark
        || *name != format::vsVersionInfo)
        return R::none("no version resource");
    if (*size == 0)
        return R::none("empty version resource");
    // Taken from record and not from the file, so a size field larger than what the header's
    // length leaves is refused.
    const auto data = record->sub(le::resourceRecordSize, *size);
    if (!data)
        return R::none("version resource longer than its record");
    return *data;
}

} // namespace tandrel
