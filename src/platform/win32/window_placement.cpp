#include "platform/window_placement.h"

#include "platform/win32/control_native.h"

namespace tandrel {

Rect outerBounds(const Control& window)
{
    // A top-level window's rectangle is its outer bounds on Windows, frame included.
    RECT bounds{};
    GetWindowRect(windowOf(&window), &bounds);
    return toRect(bounds);
}

void setOuterSize(Control& window, Size size)
{
    SetWindowPos(windowOf(&window), nullptr, 0, 0, size.width, size.height,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void setOuterBounds(Control& window, const Rect& bounds)
{
    // Windows frames a window as it is made: the bounds apply as they stand.
    SetWindowPos(windowOf(&window), nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect workAreaAt(Point point)
{
    HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info))
        return {};
    return toRect(info.rcWork);
}

void closeWindow(Control& window)
{
    SendMessageW(windowOf(&window), WM_SYSCOMMAND, SC_CLOSE, 0);
}

} // namespace tandrel
