#include "platform/win32/message_window.h"

#include "core/error.h"
#include "platform/error_report.h"

namespace tandrel {

namespace {
constexpr wchar_t className[] = L"TandrelMessages";
}

MessageWindow::MessageWindow(std::function<void(UINT, WPARAM, LPARAM)> handler) : handler_(std::move(handler))
{
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        return RegisterClassExW(&windowClass);
    }();
    if (!registered)
        throw Error("The message window's class could not be registered");
    window_ = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (!window_)
        throw Error("The message window could not be made");
}

MessageWindow::~MessageWindow()
{
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

LRESULT CALLBACK MessageWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || (message < WM_USER && message != WM_TIMER))
        return DefWindowProcW(window, message, wParam, lParam);
    guarded([&] { self->handler_(message, wParam, lParam); });
    return 0;
}

} // namespace tandrel
