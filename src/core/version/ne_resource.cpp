#include "core/version/module_format.h"
#include "core/version/resource_walkers.h"

#include <algorithm>

namespace tandrel {

Found<ResourceSpan> findNeVersionResource(ModuleBytes& bytes, std::uint64_t neHeader)
{
    namespace ne = format::ne;
    using R = Found<ResourceSpan>;
    const auto tableAt = bytes.u16(neHeader + ne::resourceTable);
    const auto namesAt = bytes.u16(neHeader + ne::residentNameTable);
    if (!tableAt || !namesAt)
        return R::none("truncated NE header");
    // The resident-name table follows the resource table; equal offsets mean no resources.
    if (*tableAt == *namesAt)
        return R::none("no version resource");
    const std::uint64_t table = neHeader + *tableAt;
    const auto shift = bytes.u16(table);
    if (!shift)
        return R::none("resource table outside the file");
    if (*shift >= 32)
        return R::none("bad resource alignment");

    // Each step moves forward by at least one record, and reads past the end of the
    // file fail, so the walk ends however the counts are set.
    std::uint64_t type = table + 2;
    for (;;) {
        const auto typeId = bytes.u16(type);
        const auto count = bytes.u16(type + 2);
        if (!typeId || (*typeId != 0 && !count))
            return R::none("resource table outside the file");
        if (*typeId == 0)
            return R::none("no version resource");
        const std::uint64_t names = type + ne::typeInfoSize;
        if (*typeId == (ne::integerId | format::rtVersion)) {
            for (std::uint32_t i = 0; i < *count; ++i) {
                const std::uint64_t name = names + std::uint64_t{i} * ne::nameInfoSize;
                const auto id = bytes.u16(name + ne::nameInfoId);
                if (!id)
                    return R::none("resource table outside the file");
                if (*id != (ne::integerId | format::vsVersionInfo))
                    continue;
                const auto offset = bytes.u16(name);
                const auto length = bytes.u16(name + 2);
                if (!offset || !length)
                    return R::none("resource table outside the file");
                const std::uint64_t start = std::uint64_t{*offset} << *shift;
                if (start >= bytes.size())
                    return R::none("version resource outside the file");
                // The length counts alignment units, so the last resource may run into
                // the padding that a file's end leaves off.
                const std::uint64_t size = std::min(std::uint64_t{*length} << *shift, bytes.size() - start);
                if (size == 0)
                    return R::none("empty version resource");
                return ResourceSpan{start, static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX))};
            }
        }
        type = names + std::uint64_t{*count} * ne::nameInfoSize;
    }
}

} // namespace tandrel
