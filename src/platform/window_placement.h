// Where a top-level window stands, frame included, as the window system reports it, and the
// room a screen has for windows.
#pragma once

#include "platform/control.h"

namespace tandrel {

Rect outerBounds(const Control& window);
void setOuterSize(Control& window, Size size);
// Before the window manager has framed the window its frame is nil: the size asked for is
// applied again once the frame is known.
void setOuterBounds(Control& window, const Rect& bounds);
// The room for windows on the screen at point, or on the primary screen when none is there;
// nothing (an empty rectangle) without a screen.
Rect workAreaAt(Point point);
// Asks the window to close, as its close box does.
void closeWindow(Control& window);

} // namespace tandrel
