#include "core/version/module_format.h"
#include "core/version/resource_walkers.h"

namespace tandrel {

Found<ModuleBytes::Region> findNeVersionResource(ModuleBytes& bytes, std::uint64_t neHeader)
{
    namespace ne = format::ne;
    using R = Found<ModuleBytes::Region>;
    const auto file = bytes.whole();
    const auto tableAt = file.u16(neHeader + ne::resourceTable);
    const auto namesAt = file.u16(neHeader + ne::residentNameTable);
    if (!tableAt || !namesAt)
        return R::none("truncated NE header");
    // The resident-name table follows the resource table; equal offsets mean no resources.
    if (*tableAt == *namesAt)
        return R::none("no version resource");
    const auto table = file.from(neHeader + *tableAt);
    const auto shift = table ? table->u16(ne::alignmentShift) : std::nullopt;
    if (!shift)
        return R::none("resource table outside the file");
    if (*shift >= 32)
        return R::none("bad resource alignment");

    // Each step moves forward by at least one record, and reads past the end of the
    // table fail, so the walk ends however the counts are set.
    std::uint64_t type = ne::firstTypeInfo;
    for (;;) {
        const auto typeId = table->u16(type + ne::typeInfoId);
        const auto count = table->u16(type + ne::typeInfoCount);
        if (!typeId || (*typeId != 0 && !count))
            return R::none("resource table outside the file");
        if (*typeId == 0)
            return R::none("no version resource");
        const std::uint64_t names = type + ne::typeInfoSize;
        if (*typeId == (ne::integerId | format::rtVersion)) {
            for (std::uint32_t i = 0; i < *count; ++i) {
                const std::uint64_t name = names + std::uint64_t{i} * ne::nameInfoSize;
                const auto id = table->u16(name + ne::nameInfoId);
                if (!id)
                    return R::none("resource table outside the file");
                if (*id != (ne::integerId | format::vsVersionInfo))
                    continue;
                const auto offset = table->u16(name + ne::nameInfoOffset);
                const auto length = table->u16(name + ne::nameInfoLength);
                if (!offset || !length)
                    return R::none("resource table outside the file");
                const auto rest = file.from(std::uint64_t{*offset} << *shift);
                if (!rest || rest->size() == 0)
                    return R::none("version resource outside the file");
                // The length counts alignment units, so the last resource may run into
                // the padding that a file's end leaves off.
                const auto data = rest->first(std::uint64_t{*length} << *shift);
                if (data.size() == 0)
                    return R::none("empty version resource");
                return data;
            }
        }
        type = names + std::uint64_t{*count} * ne::nameInfoSize;
    }
}

} // namespace tandrel
