// Paths written once in POSIX form, given in the form of the system under test.
#pragma once

#include <algorithm>
#include <string>

namespace tandrel::test {

// "/opt/t" as it stands on POSIX, "C:\opt\t" on Windows; a relative path keeps its place.
inline std::string nativePath(std::string path)
{
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!path.empty() && path[0] == '\\')
        path = "C:" + path;
#endif
    return path;
}

} // namespace tandrel::test
