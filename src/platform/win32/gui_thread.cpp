#include "platform/gui_thread.h"

#include "platform/error_report.h"

#include <memory>

#include <windows.h>

namespace tandrel {

namespace {
constexpr UINT runMessage = WM_USER + 3;
constexpr wchar_t className[] = L"TandrelGuiThread";

LRESULT CALLBACK runTasks(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != runMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    const std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
    guarded(*task);
    return 0;
}

// Made as the program starts, on its first thread, which is the window's: a message-only
// window there runs what other threads post, in whatever message loop is running.
HWND makeTaskWindow()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = runTasks;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

const HWND taskWindow = makeTaskWindow();
} // namespace

void postToGuiThread(std::function<void()> task)
{
    auto posted = std::make_unique<std::function<void()>>(std::move(task));
    if (taskWindow && PostMessageW(taskWindow, runMessage, 0, reinterpret_cast<LPARAM>(posted.get())))
        posted.release(); // the window's thread owns it now
}

} // namespace tandrel
