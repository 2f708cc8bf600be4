#include "core/error.h"

#include "core/wide_text.h"

#include <windows.h>

namespace tandrel {

// 336 is ERROR_DIRECTORY_NOT_SUPPORTED, which the cross compiler's headers do not name.
static_assert(folderErrorCode != ERROR_NOT_READY && folderErrorCode != ERROR_ACCESS_DENIED);

// Windows tells a missing file (2) from a missing folder on its path (3) itself.
std::string userMessage(int err, const std::string&)
{
    switch (err) {
    case ERROR_FILE_NOT_FOUND: return "File not found";
    case ERROR_PATH_NOT_FOUND: return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case ERROR_ACCESS_DENIED: return "File access denied";
    default: return "I/O error " + std::to_string(err);
    }
}

std::string systemErrorText(int err)
{
    wchar_t text[512];
    DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(err), 0, text, static_cast<DWORD>(std::size(text)), nullptr);
    // The system ends its texts with a full stop and a line break; the caller adds its own.
    while (n > 0
           && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L'.' || text[n - 1] == L' '))
        --n;
    return n == 0 ? "error " + std::to_string(err) : fromWide(std::wstring_view(text, n));
}

} // namespace tandrel
