/*
 * Implements Control over a window handle and ties the lifetimes of the two together. A control
 * made with a parent stores its Native as a window property and gets two subclasses: reflect on
 * the parent, which looks up that property to hand a child's notifications to its reflected(), and
 * watchEnd on its own window, which deletes the control when the window is destroyed. Either side
 * may therefore end first, and each path undoes the other's hook so that nothing is freed twice.
 */
#include "core/wide_text.h"
#include "platform/win32/control_native.h"

#include <commctrl.h>

namespace tandrel {

namespace {
// A control's window names its native side, for the parent's notifications to find.
constexpr wchar_t nativeProperty[] = L"TandrelControl";
constexpr UINT_PTR reflection = 0x7a70;

// Watches a control's window for its end, which ends the control made with a parent.
constexpr UINT_PTR endWatch = 0x7a6e;

// Deletes the control, so one made with a parent must live on the heap, and pointers to it are
// dead once its window or its parent's is destroyed.
LRESULT CALLBACK watchEnd(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, watchEnd, endWatch);
        // From here on reflect no longer finds this control, so no late notification reaches it
        // while it is being taken down.
        RemovePropW(window, nativeProperty);
        // The window's own procedure sees its end before the control behind it goes.
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        auto* control = reinterpret_cast<Control*>(data);
        // Tells the destructor that the window is already gone; it would otherwise call
        // DestroyWindow on it again.
        control->native().window = nullptr;
        delete control;
        return result;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Null for a window without the property, as for one that no Control was made for with a parent.
Control::Native* nativeOf(HWND window)
{
    return window ? static_cast<Control::Native*>(GetPropW(window, nativeProperty)) : nullptr;
}

// On a parent: the notifications its children send it go to their controls.
LRESULT CALLBACK reflect(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    HWND child = nullptr;
    if (message == WM_COMMAND)
        child = reinterpret_cast<HWND>(lParam);
    else if (message == WM_NOTIFY)
        child = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    else if (message == WM_DRAWITEM)
        child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    else if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, reflect, reflection);
    LRESULT result = 0;
    // A menu or accelerator command has no child window, so the lookup gives null and the message
    // takes its normal way, as does one that the control declines by returning false.
    if (Control::Native* native = nativeOf(child);
        native && native->reflected(message, wParam, lParam, result))
        return result;
    return DefSubclassProc(window, message, wParam, lParam);
}

// GA_PARENT gives the desktop for a top-level window, which counts as no parent here; unlike
// GetParent, it does not return an owner.
HWND parentWindow(HWND window)
{
    HWND parent = GetAncestor(window, GA_PARENT);
    return parent == GetDesktopWindow() ? nullptr : parent;
}
} // namespace

Control::Control(std::unique_ptr<Native> native, Control* parent) : native_(std::move(native))
{
    HWND window = native_->window;
    // Without a parent nothing is hooked up: the control's holder decides when it ends, and it
    // receives no reflected notifications.
    if (!parent || !window)
        return;
    if (parentWindow(window) != windowOf(parent))
        SetParent(window, windowOf(parent));
    SetPropW(window, nativeProperty, native_.get());
    // The same procedure and id on the same window count as one subclass, so a parent with ten
    // children still runs reflect once per message.
    SetWindowSubclass(windowOf(parent), reflect, reflection, 0);
    native_->endsWithWindow =
        SetWindowSubclass(window, watchEnd, endWatch, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

Control::~Control()
{
    HWND window = native_->window;
    if (!window)
        return;
    // Must come before DestroyWindow, whose WM_NCDESTROY would otherwise have watchEnd delete this
    // control a second time.
    if (native_->endsWithWindow)
        RemoveWindowSubclass(window, watchEnd, endWatch);
    RemovePropW(window, nativeProperty);
    // Native is still alive at this point, since members go only after the destructor's body, so
    // messages sent during the destruction can still use it.
    if (native_->ownsWindow)
        DestroyWindow(window);
}

Rect Control::bounds() const
{
    RECT bounds{};
    GetWindowRect(native_->window, &bounds);
    // In the parent's client coordinates, as the window is placed.
    if (HWND parent = parentWindow(native_->window))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return toRect(bounds);
}

void Control::setBounds(const Rect& bounds)
{
    SetWindowPos(native_->window, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::move(int left, int top)
{
    SetWindowPos(native_->window, nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

void Control::resize(int width, int height)
{
    SetWindowPos(native_->window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

bool Control::visible() const
{
    // False also while a parent is hidden, whatever setVisible was last given.
    return IsWindowVisible(native_->window) != FALSE;
}

void Control::setVisible(bool visible)
{
    // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
    ShowWindow(native_->window, visible ? SW_SHOWNA : SW_HIDE);
}

bool Control::enabled() const
{
    return IsWindowEnabled(native_->window) != FALSE;
}

void Control::setEnabled(bool enabled)
{
    EnableWindow(native_->window, enabled);
}

bool Control::focused() const
{
    return GetFocus() == native_->window;
}

void Control::setFocus()
{
    SetFocus(native_->window);
}

void Control::setAccessibleName(const std::string& name)
{
    // A control's window text is what a screen reader names it by; the grid's own paints none.
    if (native_->textIsName)
        SetWindowTextW(native_->window, toWide(name).c_str());
}

void Control::setHint(const std::string& hint)
{
    native_->hint = hint;
    HWND parent = parentWindow(native_->window);
    HWND owner = parent ? parent : native_->window;
    std::wstring text = toWide(hint);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // The tool is named by its window handle, and the tooltip subclasses that window to follow the
    // mouse by itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(native_->window);
    tool.lpszText = text.data();
    // The tooltip finds the tool again by hwnd and uId, so both have to be filled in for an update
    // as they were when it was added.
    if (native_->tip) {
        SendMessageW(native_->tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    // Owned by the control's parent, so that it ends with the window.
    native_->tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    // If the tooltip could not be made, the hint stays stored and the next setHint tries again.
    if (native_->tip)
        SendMessageW(native_->tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

namespace {
// Wraps a window that something else made and will destroy; dropping the wrapper leaves the window
// standing.
class WindowControl : public Control {
public:
    explicit WindowControl(HWND window) : Control(makeNative(window), nullptr) {}

private:
    static std::unique_ptr<Native> makeNative(HWND window)
    {
        auto native = std::make_unique<Native>(window);
        native->ownsWindow = false;
        return native;
    }
};
} // namespace

std::unique_ptr<Control> controlFor(HWND window)
{
    return std::make_unique<WindowControl>(window);
}

} // namespace tandrel
