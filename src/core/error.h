// The errors Tandrel reports to the user: thrown by core and the platform layer, caught by
// the window's one guard and by the command line's main.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace tandrel {

// Any failure the program reports to the user; the message is shown as it stands.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The code of a folder opened where a file is wanted: EISDIR on POSIX; on Windows the
// system's own ERROR_DIRECTORY_NOT_SUPPORTED, since EISDIR's number there is that of
// ERROR_NOT_READY, a drive without its disk.
#ifdef _WIN32
inline constexpr int folderErrorCode = 336;
#else
inline constexpr int folderErrorCode = EISDIR;
#endif

// A failed file operation: the operating system's error code and the message the user sees.
class IoError : public Error {
public:
    IoError(int code, const std::string& message) : Error(message), code_(code) {}

    // Maps the system's error code (errno; on Windows the Win32 code) to the user's
    // message. A missing entry is "File not found" when its folder exists and
    // "Invalid filename" when a folder on the path is missing.
    static IoError fromErrno(int err, const std::string& path);

    int code() const { return code_; }

private:
    int code_;
};

// The system's error code as the user reads it, as fromErrno words it.
std::string userMessage(int err, const std::string& path);
// The system's own text for its error code (strerror; FormatMessage on Windows).
std::string systemErrorText(int err);

// The message as the default report shows it: a full stop is added unless the
// text is empty or already ends in a character that sorts at or before ".".
std::string reportText(const std::string& message);

} // namespace tandrel
