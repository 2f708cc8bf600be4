#include "core/file_enumerator.h"

#include "core/error.h"
#include "core/fs.h"
#include "core/text.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_set>

namespace tandrel {

namespace {
bool sameLetter(char a, char b)
{
    return asciiLower(a) == asciiLower(b);
}
} // namespace

void sortFileNames(std::vector<std::string>& names)
{
    // Sorting positions by lower-cased keys made once is several times faster than
    // folding the case in every comparison of the names themselves; same order. The keys
    // stand end to end in one block, and the names are put in order where they are: a
    // million names cost their bytes once more, not a million strings twice.
    std::size_t total = 0;
    for (const auto& name : names)
        total += name.size();
    std::string keys;
    keys.reserve(total);
    std::vector<std::size_t> start;
    start.reserve(names.size() + 1);
    for (const auto& name : names) {
        start.push_back(keys.size());
        for (const char c : name)
            keys += asciiLower(c);
    }
    start.push_back(keys.size());
    const auto key = [&](std::uint32_t i) {
        return std::string_view(keys).substr(start[i], start[i + 1] - start[i]);
    };
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = key(a).compare(key(b));
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    // names[j] becomes the old names[order[j]], one cycle of the permutation at a time.
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        if (order[i] == i)
            continue;
        std::string held = std::move(names[i]);
        for (std::uint32_t j = i;;) {
            const std::uint32_t from = order[j];
            order[j] = j;
            if (from == i) {
                names[j] = std::move(held);
                break;
            }
            names[j] = std::move(names[from]);
            j = from;
        }
    }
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
// A listing whose sort frees enough memory to be worth giving back.
constexpr std::size_t largeListing = 100000;

std::vector<std::string> matchingEntries(std::vector<fs::DirEntry> entries,
                                         const std::vector<std::string>& patterns,
                                         std::vector<std::string>* folders)
{
    std::vector<std::string> names;
    names.reserve(entries.size());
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
    // The listing's memory goes before the sort needs more.
    std::vector<fs::DirEntry>().swap(entries);
    if (names.size() < names.capacity() / 2)
        names.shrink_to_fit();
    sortFileNames(names);
    // Its blocks are freed, between the names held: a million names left a fifth of their
    // memory again unused for as long as the names lived.
    if (names.size() >= largeListing)
        fs::returnFreedMemory();
    return names;
}

struct FileIdentityHash {
    std::size_t operator()(const fs::FileIdentity& id) const noexcept
    {
        return std::hash<std::uint64_t>()(id.number * 31 + id.device);
    }
};
using SeenFolders = std::unordered_set<fs::FileIdentity, FileIdentityHash>;

void walk(const std::string& folder, const std::string& relative, const std::vector<std::string>& patterns,
          const UnreadableFolder& unreadable, SeenFolders& seen, std::vector<std::string>& out)
{
    const std::string path = relative.empty() ? folder : fs::joinPath(folder, relative);
    // A bind mount shows a folder again under another path: it is walked once, where the
    // order first reaches it, so that its modules are not listed twice and a mount of a
    // folder inside itself is no endless walk.
    if (const auto id = fs::identity(path); id && !seen.insert(*id).second)
        return;
    std::vector<std::string> folders;
    std::vector<std::string> names;
    try {
        names = matchingEntries(fs::listFolder(path), patterns, &folders);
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
        walk(folder, prefix + sub, patterns, unreadable, seen, out);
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

std::vector<std::string> visibleFolderNames(const std::vector<fs::DirEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        if (entry.isDirectory && !entry.isHidden)
            names.push_back(entry.name);
    }
    sortFileNames(names);
    // Its blocks are freed, between the names held: a million names left a fifth of their
    // memory again unused for as long as the names lived.
    if (names.size() >= largeListing)
        fs::returnFreedMemory();
    return names;
}

std::vector<std::string> listMatchingFilesRecursive(const std::string& folder, std::string_view mask,
                                                    const UnreadableFolder& unreadable)
{
    std::vector<std::string> out;
    SeenFolders seen;
    walk(folder, {}, splitMask(mask), unreadable, seen, out);
    return out;
}

} // namespace tandrel
