/*
 * Words errno values for the user; only ENOENT consults the path, checking whether its parent
 * exists.
 */
#include "core/error.h"

#include "core/fs.h"

#include <cerrno>
#include <cstring>

namespace tandrel {

std::string userMessage(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: return fs::parentExists(path) ? "File not found" : "Invalid filename";
    case ENOTDIR: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS: return "File access denied";
    default: return "I/O error " + std::to_string(err);
    }
}

std::string systemErrorText(int err)
{
    // The returned string copies the text, since a later strerror call may overwrite its buffer.
    return std::strerror(err);
}

} // namespace tandrel
