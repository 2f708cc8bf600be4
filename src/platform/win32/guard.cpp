#include "platform/win32/guard.h"

#include "core/wide_text.h"

#include <exception>
#include <string>

#include <windows.h>

namespace tandrel {

void reportCurrentError() noexcept
{
    std::string message = "Unknown error";
    try {
        throw;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
    }
    try {
        if (!message.empty() && message.back() != '.')
            message += '.';
        MessageBoxW(GetActiveWindow(), toWide(message).c_str(), L"Tandrel", MB_OK | MB_ICONERROR);
    } catch (...) {
        // Out of memory for the text: nothing left to show it with.
    }
}

} // namespace tandrel
