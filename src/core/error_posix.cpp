#include "core/error.h"

#include "core/fs.h"

#include <cerrno>

namespace tandrel {

IoError IoError::fromErrno(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: return {err, fs::parentExists(path) ? "File not found" : "Invalid filename"};
    case ENOTDIR: return {err, "Invalid filename"};
    case EMFILE:
    case ENFILE: return {err, "Too many open files"};
    case EACCES:
    case EPERM:
    case EROFS: return {err, "File access denied"};
    default: return {err, "I/O error " + std::to_string(err)};
    }
}

} // namespace tandrel
