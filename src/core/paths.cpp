// Path rules that are text alone and ask the file system nothing.
#include "core/fs.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tandrel::fs {

std::string folderOf(const std::string& path)
{
    const auto cut = path.find_last_of(separators);
    if (cut == std::string::npos)
        return {};
    // The root keeps its separator: with a root length of 1, "/a" gives "/" and not an empty
    // string, while "/usr/bin" gives "/usr".
    const std::size_t root = rootLength(path);
    return cut < root ? path.substr(0, root) : path.substr(0, cut);
}

std::string withExtension(const std::string& path, const std::string& extension)
{
    const auto dot = path.find_last_of('.');
    const auto cut = path.find_last_of(separators);
    // A dot counts only after the last separator, so "/opt/v1.2/tool" gets the extension appended
    // and the folder's name stays whole.
    if (dot != std::string::npos && (cut == std::string::npos || dot > cut))
        return path.substr(0, dot) + extension;
    return path + extension;
}

std::vector<std::string> parseMountPoints(std::istream& mounts)
{
    // Linux's own text, whatever the separator of the system reading it. A container host has
    // tens of thousands of lines: each is looked at once, and a root seen before found by hash.
    std::vector<std::string> roots{"/"};
    std::unordered_set<std::string> seen{"/"};
    std::string line, decoded;
    while (std::getline(mounts, line)) {
        const std::string_view text(line);
        const auto field = [&text](std::size_t from) {
            const auto begin = text.find_first_not_of(" \t", from);
            if (begin == std::string_view::npos)
                return std::string_view();
            const auto end = text.find_first_of(" \t", begin);
            return text.substr(begin, end == std::string_view::npos ? text.size() - begin : end - begin);
        };
        const std::string_view device = field(0);
        if (device.empty())
            continue;
        const std::string_view mountPoint =
            field(static_cast<std::size_t>(device.data() - text.data()) + device.size());
        // A line cut short, or without the fields after the mount point, is no mount.
        if (mountPoint.empty()
            || field(static_cast<std::size_t>(mountPoint.data() - text.data()) + mountPoint.size()).empty())
            continue;
        // Kernel and virtual file systems are no volumes a user keeps modules on.
        if (device[0] != '/' || mountPoint == "/")
            continue;
        decoded.clear();
        for (std::size_t i = 0; i < mountPoint.size(); ++i) {
            if (mountPoint[i] == '\\' && i + 3 < mountPoint.size()) {
                const std::string_view digits = mountPoint.substr(i + 1, 3);
                int code = 0;
                std::from_chars(digits.data(), digits.data() + digits.size(), code, 8);
                decoded += static_cast<char>(code);
                i += 3;
            } else {
                decoded += mountPoint[i];
            }
        }
        if (seen.insert(decoded).second)
            roots.push_back(decoded);
    }
    return roots;
}

namespace {
// An empty folder also gets a separator, so "" and "a" give "/a" where the separator is a slash.
// path must not be the same string as name, which the assignment would overwrite before it is
// appended.
void joinPathInto(std::string& path, const std::string& folder, const std::string& name)
{
    path.assign(folder);
    if (folder.empty() || std::string_view(separators).find(folder.back()) == std::string_view::npos)
        path += separator;
    path.append(name);
}
} // namespace

std::string joinPath(const std::string& folder, const std::string& name)
{
    std::string path;
    joinPathInto(path, folder, name);
    return path;
}

std::string joinRelative(const std::string& folder, std::string relative)
{
    std::string path;
    joinRelativeInto(path, folder, relative);
    return path;
}

void joinRelativeInto(std::string& path, const std::string& folder, const std::string& relative)
{
    joinPathInto(path, folder, relative);
    // Only the tail that came from relative is converted; the folder's own spelling is kept.
    std::replace(path.end() - static_cast<std::ptrdiff_t>(relative.size()), path.end(), '/', separator);
}

std::string lastComponent(const std::string& path)
{
    const auto cut = path.find_last_of(separators);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::vector<std::string> folderChain(const std::string& folder, std::size_t root, std::string_view splitAt)
{
    std::vector<std::string> chain;
    if (root > 0)
        chain.push_back(folder.substr(0, root));
    std::size_t begin = root;
    while (begin < folder.size()) {
        std::size_t end = folder.find_first_of(splitAt, begin);
        if (end == std::string::npos)
            end = folder.size();
        // Doubled or trailing separators name no folder of their own.
        if (end > begin)
            chain.push_back(folder.substr(0, end));
        begin = end + 1;
    }
    return chain;
}

std::vector<std::string> folderChain(const std::string& folder)
{
    return folderChain(folder, rootLength(folder), separators);
}

} // namespace tandrel::fs
