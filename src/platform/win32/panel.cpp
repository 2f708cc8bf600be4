#include "platform/panel.h"

#include "core/error.h"
#include "platform/win32/control_native.h"

namespace tandrel {

namespace {
constexpr wchar_t className[] = L"TPanel";

LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT || message == WM_PRINTCLIENT) {
        PAINTSTRUCT ps{};
        HDC dc = message == WM_PAINT ? BeginPaint(window, &ps) : reinterpret_cast<HDC>(wParam);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
        if (message == WM_PAINT)
            EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND makePanel(Control* parent)
{
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = panelProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.lpszClassName = className;
        return RegisterClassExW(&windowClass);
    }();
    HWND parentWindow = windowOf(parent);
    HWND window = registered
        ? CreateWindowExW(0, className, L"",
                          (parentWindow ? WS_CHILD | WS_VISIBLE : WS_POPUP) | WS_CLIPCHILDREN, 0, 0, 100, 30,
                          parentWindow, nullptr, GetModuleHandleW(nullptr), nullptr)
        : nullptr;
    if (!window)
        throw Error("The panel's window could not be made");
    return window;
}
} // namespace

Panel::Panel(Control* parent) : Control(std::make_unique<Native>(makePanel(parent)), parent) {}

} // namespace tandrel
