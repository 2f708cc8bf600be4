#include "core/read_ahead.h"

#include <charconv>
#include <string_view>

namespace tandrel {

ReadAheadLimits readAheadLimits(bool callerReads, const char* setting)
{
    ReadAheadLimits limits;
    limits.callerReads = callerReads;
    if (!setting)
        return limits;
    const std::string_view text(setting);
    if (text == "inline") {
        limits.threads = limits.least = 1;
        return limits;
    }
    std::size_t most = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), most);
    // A bound past a few thousand threads is a typing slip, not a file system's need.
    if (error != std::errc{} || end != text.data() + text.size() || most == 0 || most > 4096)
        return limits;
    limits.threads = limits.least = most;
    limits.window = std::max(limits.window, 2 * most);
    return limits;
}

} // namespace tandrel
