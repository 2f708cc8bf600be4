// A window's outer bounds, frame included, as the window system reports them.
#pragma once

#include <QRect>

#include <functional>

class QWidget;

namespace tandrel {

QRect outerBounds(const QWidget& window);
void setOuterSize(QWidget& window, const QSize& size);
// Before the window manager has framed the window its frame is nil: the size asked for is
// applied again once the frame is known.
void setOuterBounds(QWidget& window, const QRect& bounds);
// Runs action once, when the window manager has framed the window; an action asked for
// later replaces one still waiting, and an empty one drops it.
void whenFramed(QWidget& window, std::function<void()> action);

} // namespace tandrel
