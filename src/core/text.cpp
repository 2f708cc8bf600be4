#include "core/text.h"

#include <algorithm>

namespace tandrel {

namespace {
char lowerByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isControlOrBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}
} // namespace

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lowerByte);
    return out;
}

std::string trimControls(std::string_view s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isControlOrBlank(s[begin]))
        ++begin;
    while (end > begin && isControlOrBlank(s[end - 1]))
        --end;
    return std::string(s.substr(begin, end - begin));
}

std::vector<std::string> splitText(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        parts.emplace_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos)
            return parts;
        begin = end + 1;
    }
}

int compareIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(lowerByte(a[i]));
        const auto cb = static_cast<unsigned char>(lowerByte(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compareIgnoringAsciiCase(a, b) == 0;
}

} // namespace tandrel
