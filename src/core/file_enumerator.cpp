#include "core/file_enumerator.h"

#include "core/fs.h"
#include "core/text.h"

#include <algorithm>

namespace tandrel {

namespace {
char lowerByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLetter(char a, char b)
{
    return lowerByte(a) == lowerByte(b);
}

bool isHidden(const std::string& name)
{
    return !name.empty() && name.front() == '.';
}
} // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    // Greedy with one backtrack point: the last "*" seen. Linear in practice, never
    // exponential however many stars the pattern holds.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> splitMask(std::string_view mask)
{
    std::vector<std::string> patterns;
    std::size_t begin = 0;
    while (begin <= mask.size()) {
        std::size_t end = mask.find(';', begin);
        if (end == std::string_view::npos)
            end = mask.size();
        if (end > begin)
            patterns.emplace_back(mask.substr(begin, end - begin));
        begin = end + 1;
    }
    return patterns;
}

std::vector<std::string> listMatchingFiles(const std::string& folder, std::string_view mask)
{
    const auto patterns = splitMask(mask);
    std::vector<std::string> names;
    // A name is unique within its folder, so testing it against every pattern at once
    // lists it once, however many patterns it matches.
    for (auto& entry : fs::listFolder(folder)) {
        if (!entry.isRegular || isHidden(entry.name))
            continue;
        const bool matches = std::any_of(patterns.begin(), patterns.end(),
                                         [&](const std::string& p) { return wildcardMatch(p, entry.name); });
        if (matches)
            names.push_back(std::move(entry.name));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = compareIgnoringAsciiCase(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace tandrel
