/*
 * Shows a line of status text in a read-only edit control and adds a click handler to it.
 * makeStatus creates the control and subclasses it with watchClicks, which receives the
 * StatusNative as its data and calls the handler stored there by setOnClick. The other StatusBox
 * methods work straight on the window, whose own text is what text and setText read and write.
 */
#include "platform/status_box.h"

#include "core/error.h"
#include "core/wide_text.h"
#include "platform/error_report.h"
#include "platform/win32/control_native.h"

#include <commctrl.h>

namespace tandrel {

namespace {
constexpr UINT_PTR clickWatch = 0x7a72;

struct StatusNative : Control::Native {
    explicit StatusNative(HWND made) : Native(made) { textIsName = false; }
    std::function<void()> click;
};

LRESULT CALLBACK watchClicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR data)
{
    if (message == WM_LBUTTONUP) {
        // The edit control deals with the release first, so its own mouse handling is finished
        // before the handler runs.
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        RECT client;
        GetClientRect(window, &client);
        auto* native = reinterpret_cast<StatusNative*>(data);
        // The casts to short keep the sign: after a drag out past the left edge, 0xFFFF means -1
        // and not 65535, so the release counts as outside.
        if (native->click
            && PtInRect(&client,
                        POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}))
            guarded(native->click);
        return result;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, watchClicks, clickWatch);
    return DefSubclassProc(window, message, wParam, lParam);
}

std::unique_ptr<StatusNative> makeStatus(const std::string& text, Control* parent)
{
    HWND parentWindow = windowOf(parent);
    HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, toWide(text).c_str(),
                                  (parentWindow ? WS_CHILD | WS_VISIBLE : WS_POPUP) | WS_TABSTOP | ES_READONLY
                                      | ES_AUTOHSCROLL,
                                  0, 0, 100, 21, parentWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw Error("The status box's window could not be made");
    auto native = std::make_unique<StatusNative>(window);
    // Moving the unique_ptr into Control leaves the object at the same address, so this plain
    // pointer still fits afterwards.
    SetWindowSubclass(window, watchClicks, clickWatch, reinterpret_cast<DWORD_PTR>(native.get()));
    return native;
}

StatusNative& statusNative(const StatusBox& box)
{
    return static_cast<StatusNative&>(box.native());
}
} // namespace

StatusBox::StatusBox(const std::string& text, Control* parent) : Control(makeStatus(text, parent), parent) {}

std::string StatusBox::text() const
{
    HWND window = native().window;
    // One character more than the length, for the terminating null, then cut to what was copied:
    // "Ready" takes a buffer of 6 and ends up as 5.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return fromWide(text);
}

void StatusBox::setText(const std::string& text)
{
    SetWindowTextW(native().window, toWide(text).c_str());
}

void StatusBox::deselect()
{
    // A start of -1 removes the selection.
    SendMessageW(native().window, EM_SETSEL, static_cast<WPARAM>(-1), 0);
}

void StatusBox::announceText()
{
    HWND window = native().window;
    // Taken anew, so that a reader following the focus reads the box again.
    if (GetFocus() == window)
        SetFocus(GetParent(window));
    SetFocus(window);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

void StatusBox::setOnClick(std::function<void()> handler)
{
    statusNative(*this).click = std::move(handler);
}

} // namespace tandrel
