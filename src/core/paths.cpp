// Path rules that are text alone and ask the file system nothing.
#include "core/fs.h"

namespace tandrel::fs {

std::string folderOf(const std::string& path)
{
    const auto cut = path.find_last_of(separator);
    if (cut == std::string::npos)
        return {};
    return cut == 0 ? std::string(1, separator) : path.substr(0, cut);
}

std::string withExtension(const std::string& path, const std::string& extension)
{
    const auto dot = path.find_last_of('.');
    const auto cut = path.find_last_of(separator);
    if (dot != std::string::npos && (cut == std::string::npos || dot > cut))
        return path.substr(0, dot) + extension;
    return path + extension;
}

} // namespace tandrel::fs
