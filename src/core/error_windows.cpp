#include "core/error.h"

#include <windows.h>

namespace tandrel {

// Windows tells a missing file (2) from a missing folder on its path (3) itself.
IoError IoError::fromErrno(int err, const std::string&)
{
    switch (err) {
    case ERROR_FILE_NOT_FOUND: return {err, "File not found"};
    case ERROR_PATH_NOT_FOUND: return {err, "Invalid filename"};
    case ERROR_TOO_MANY_OPEN_FILES: return {err, "Too many open files"};
    case ERROR_ACCESS_DENIED: return {err, "File access denied"};
    default: return {err, "I/O error " + std::to_string(err)};
    }
}

} // namespace tandrel
