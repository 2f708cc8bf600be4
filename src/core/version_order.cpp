#include "core/version_order.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tandrel {

namespace {

std::optional<std::array<std::uint64_t, 4>> fourPartVersion(std::string_view text)
{
    std::array<std::uint64_t, 4> parts{};
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            if (p == end || *p != '.')
                return std::nullopt;
            ++p;
        }
        if (p == end || *p < '0' || *p > '9')
            return std::nullopt;
        // Reads up to the first character that is no digit. A number too large for 64 bits is an
        // error and makes the whole text no version.
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc())
            return std::nullopt;
        p = next;
    }
    if (p != end)
        return std::nullopt;
    return parts;
}

} // namespace

int compareFourPartVersions(std::string_view a, std::string_view b)
{
    const auto x = fourPartVersion(a);
    const auto y = fourPartVersion(b);
    if (!x || !y || *x == *y)
        return 0;
    return *x < *y ? -1 : 1;
}

} // namespace tandrel
