/*
 * Reaches the Qt widget behind a control to measure, place or close it, converting between the
 * program's geometry types and Qt's.
 */
#include "platform/window_placement.h"

#include "platform/qt/control_native.h"
#include "platform/window_frame.h"

#include <QGuiApplication>
#include <QScreen>

namespace tandrel {

Rect outerBounds(const Control& window)
{
    return toRect(outerBounds(*widgetOf(&window)));
}

void setOuterSize(Control& window, Size size)
{
    setOuterSize(*widgetOf(&window), QSize(size.width, size.height));
}

void closeWindow(Control& window)
{
    widgetOf(&window)->close();
}

void setOuterBounds(Control& window, const Rect& bounds)
{
    setOuterBounds(*widgetOf(&window), toQRect(bounds));
}

Rect workAreaAt(Point point)
{
    // A point off every screen, as in a gap between two monitors, falls back to the primary one;
    // with no screen at all the result is an empty Rect.
    const QScreen* screen = QGuiApplication::screenAt(toQPoint(point));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? toRect(screen->availableGeometry()) : Rect{};
}

} // namespace tandrel
