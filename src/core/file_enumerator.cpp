#include "core/file_enumerator.h"

#include "core/error.h"
#include "core/fs.h"
#include "core/text.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace tandrel {

namespace {
bool sameLetter(char a, char b)
{
    return asciiLower(a) == asciiLower(b);
}
} // namespace

bool isHiddenName(std::string_view name)
{
    return !name.empty() && name.front() == '.';
}

void sortFileNames(std::vector<std::string>& names)
{
    // Sorting positions by lower-cased keys made once is several times faster than
    // folding the case in every comparison of the names themselves; same order.
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const auto& name : names)
        keys.push_back(lowerAscii(name));
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const auto i : order)
        sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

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
    std::vector<std::string> patterns = splitText(mask, ';');
    std::erase_if(patterns, [](const std::string& p) { return p.empty(); });
    return patterns;
}

namespace {

// The folder's matching files, sorted; its subfolders to walk into go to folders, unsorted.
std::vector<std::string> matchingEntries(std::vector<fs::DirEntry> entries,
                                         const std::vector<std::string>& patterns,
                                         std::vector<std::string>* folders)
{
    std::vector<std::string> names;
    // A name is unique within its folder, so testing it against every pattern at once
    // lists it once, however many patterns it matches.
    for (auto& entry : entries) {
        if (entry.isHidden)
            continue;
        if (folders && entry.isDirectory && !entry.isLink)
            folders->push_back(std::move(entry.name));
        if (!entry.isRegular)
            continue;
        const bool matches = std::any_of(patterns.begin(), patterns.end(),
                                         [&](const std::string& p) { return wildcardMatch(p, entry.name); });
        if (matches)
            names.push_back(std::move(entry.name));
    }
    sortFileNames(names);
    return names;
}

void walk(const std::string& folder, const std::string& relative, const std::vector<std::string>& patterns,
          const UnreadableFolder& unreadable, std::vector<std::string>& out)
{
    std::vector<std::string> folders;
    std::vector<std::string> names;
    try {
        names = matchingEntries(fs::listFolder(relative.empty() ? folder : fs::joinPath(folder, relative)),
                                patterns, &folders);
    } catch (const IoError& e) {
        if (relative.empty())
            throw;
        unreadable(relative, e);
        return;
    }
    const std::string prefix = relative.empty() ? std::string() : relative + '/';
    for (auto& name : names)
        out.push_back(prefix + name);
    sortFileNames(folders);
    for (const auto& sub : folders)
        walk(folder, prefix + sub, patterns, unreadable, out);
}

} // namespace

std::vector<std::string> listMatchingFiles(const std::string& folder, std::string_view mask)
{
    return matchingEntries(fs::listFolder(folder), splitMask(mask), nullptr);
}

std::vector<std::string> matchingFileNames(std::vector<fs::DirEntry> entries, std::string_view mask)
{
    return matchingEntries(std::move(entries), splitMask(mask), nullptr);
}

std::vector<std::string> listMatchingFilesRecursive(const std::string& folder, std::string_view mask,
                                                    const UnreadableFolder& unreadable)
{
    std::vector<std::string> out;
    walk(folder, {}, splitMask(mask), unreadable, out);
    return out;
}

} // namespace tandrel
