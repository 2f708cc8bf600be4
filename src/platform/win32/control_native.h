// The Win32 side of every control: the window behind it, and the conversions between the
// handlers' plain values and the system's. Only platform/win32/ and the tests include it.
#pragma once

#include "platform/control.h"

#include <memory>
#include <string>

#include <windows.h>

namespace tandrel {

struct Control::Native {
    explicit Native(HWND made) : window(made) {}
    virtual ~Native() = default;
    // A notification the system sends the parent about this control (WM_COMMAND, WM_NOTIFY,
    // WM_DRAWITEM),
    // passed on to it; true when handled, with the parent's answer in result.
    virtual bool reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        (void)message, (void)wParam, (void)lParam, (void)result;
        return false;
    }
    HWND window = nullptr;
    // False for a control that stands for a window someone else owns.
    bool ownsWindow = true;
    // Set when the control lives as long as its window: the window's end ends the control.
    bool endsWithWindow = false;
    // Whether the window's text is free to carry the name a screen reader says: not in a box
    // whose text is what the user types or chose.
    bool textIsName = true;
    // The hint's tooltip window, made with the first hint.
    HWND tip = nullptr;
    std::string hint;
};

// The window behind a control; null for none.
inline HWND windowOf(const Control* control)
{
    return control ? control->native().window : nullptr;
}

// A control standing for a window made and owned elsewhere (a test's top-level window, the
// main window's frame), so that stand-ins can be made with it as their parent.
std::unique_ptr<Control> controlFor(HWND window);

inline RECT toRECT(const Rect& r)
{
    return RECT{r.left, r.top, r.left + r.width, r.top + r.height};
}
inline Rect toRect(const RECT& r)
{
    return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}
inline COLORREF toCOLORREF(Color c)
{
    return RGB(c.red, c.green, c.blue);
}
inline Color toColor(COLORREF c)
{
    return Color{GetRValue(c), GetGValue(c), GetBValue(c)};
}

} // namespace tandrel
