#include "core/detached_thread.h"

#include <exception>
#include <memory>
#include <system_error>

#include <windows.h>

namespace tandrel {

namespace {

DWORD WINAPI run(void* parameter)
{
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
    try {
        (*work)();
    } catch (...) {
        std::terminate();
    }
    return 0;
}

} // namespace

// The system's own thread, its handle closed at once: the threading library's detached
// threads now and then never start, and a caller waiting for one would wait for ever.
void startDetachedThread(std::function<void()> work)
{
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    const HANDLE thread = CreateThread(nullptr, 0, run, owned.get(), 0, nullptr);
    if (!thread)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateThread");
    owned.release();
    CloseHandle(thread);
}

} // namespace tandrel
