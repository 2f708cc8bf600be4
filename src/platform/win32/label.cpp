#include "platform/label.h"

#include "core/error.h"
#include "core/wide_text.h"
#include "platform/win32/control_native.h"

namespace tandrel {

namespace {
HWND makeStatic(const std::string& caption, Control* parent)
{
    HWND parentWindow = windowOf(parent);
    HWND window = CreateWindowExW(0, L"STATIC", toWide(caption).c_str(),
                                  (parentWindow ? WS_CHILD | WS_VISIBLE : WS_POPUP) | SS_LEFT | SS_NOPREFIX,
                                  0, 0, 100, 13, parentWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw Error("The label's window could not be made");
    return window;
}

std::unique_ptr<Control::Native> makeLabel(const std::string& caption, Control* parent)
{
    auto native = std::make_unique<Control::Native>(makeStatic(caption, parent));
    native->textIsName = false; // the caption is what it shows
    return native;
}
} // namespace

Label::Label(const std::string& caption, Control* parent) : Control(makeLabel(caption, parent), parent) {}

std::string Label::caption() const
{
    HWND window = native().window;
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return fromWide(text);
}

void Label::setCentred()
{
    HWND window = native().window;
    SetWindowLongPtrW(window, GWL_STYLE, (GetWindowLongPtrW(window, GWL_STYLE) & ~SS_TYPEMASK) | SS_CENTER);
    InvalidateRect(window, nullptr, TRUE);
}

void Label::fitToCaption()
{
    HWND window = native().window;
    const std::wstring text = toWide(caption());
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    resize(extent.cx, extent.cy);
}

void Label::setFocusControl(Control* control)
{
    // A screen reader names a control after the label just before it in the window's order.
    if (HWND named = windowOf(control))
        SetWindowPos(named, native().window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace tandrel
