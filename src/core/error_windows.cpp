#include "core/error.h"

#include <windows.h>

namespace tandrel {

// Windows tells a missing file (2) from a missing folder on its path (3) itself.
std::string userMessage(int err, const std::string&)
{
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
        return "File not found";
    case ERROR_PATH_NOT_FOUND:
        return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_ACCESS_DENIED:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(err);
    }
}

} // namespace tandrel
