// Path rules that are text alone and ask the file system nothing.
#include "core/fs.h"

#include <algorithm>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::fs {

std::string folderOf(const std::string& path)
{
    const auto cut = path.find_last_of(separators);
    if (cut == std::string::npos)
        return {};
    const std::size_t root = rootLength(path);
    return cut < root ? path.substr(0, root) : path.substr(0, cut);
}

std::string withExtension(const std::string& path, const std::string& extension)
{
    const auto dot = path.find_last_of('.');
    const auto cut = path.find_last_of(separators);
    if (dot != std::string::npos && (cut == std::string::npos || dot > cut))
        return path.substr(0, dot) + extension;
    return path + extension;
}

std::vector<std::string> parseMountPoints(std::istream& mounts)
{
    // Linux's own text, whatever the separator of the system reading it.
    std::vector<std::string> roots{"/"};
    std::string device, mountPoint, type, rest;
    while (mounts >> device >> mountPoint >> type && std::getline(mounts, rest)) {
        // Kernel and virtual file systems are no volumes a user keeps modules on.
        if (device.empty() || device[0] != '/' || mountPoint == "/")
            continue;
        std::string decoded;
        for (std::size_t i = 0; i < mountPoint.size(); ++i) {
            if (mountPoint[i] == '\\' && i + 3 < mountPoint.size()) {
                decoded += static_cast<char>(std::stoi(mountPoint.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                decoded += mountPoint[i];
            }
        }
        bool known = false;
        for (const auto& r : roots)
            known = known || r == decoded;
        if (!known)
            roots.push_back(decoded);
    }
    return roots;
}

namespace {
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
