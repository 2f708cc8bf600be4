// The Qt side of every control: the widget behind it, and the conversions between the
// handlers' plain values and Qt's. Only platform/qt/ and the tests include it.
#pragma once

#include "platform/control.h"

#include <QColor>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

namespace tandrel {

struct Control::Native {
    explicit Native(QWidget* made) : widget(made) {}
    virtual ~Native() = default;
    QPointer<QWidget> widget;
    // False for a control that stands for a widget someone else owns.
    bool ownsWidget = true;
    // The widget's end ending the control, for a control with a parent.
    QMetaObject::Connection ended;
    // The context of the handlers' connections, so that a new handler replaces only the old.
    QObject handlers;
};

// The widget behind a stand-in as its own class.
template <class W>
W* typedWidget(const Control* control)
{
    return control ? static_cast<W*>(control->native().widget.data()) : nullptr;
}

// Calls handler on every signal, in place of the handler set before; an empty one calls nothing.
template <class Sender, class Signal, class Handler>
void setHandler(const Control& control, Sender* sender, Signal signal, Handler handler)
{
    QObject::disconnect(sender, signal, &control.native().handlers, nullptr);
    if (handler)
        QObject::connect(sender, signal, &control.native().handlers, std::move(handler));
}

// The widget behind a control; null for none.
inline QWidget* widgetOf(const Control* control)
{
    return control ? control->native().widget.data() : nullptr;
}

// A control standing for a widget made and owned elsewhere (the window itself, a panel made
// as a plain widget), so that stand-ins can be made with it as their parent.
std::unique_ptr<Control> controlFor(QWidget* widget);

inline QRect toQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}
inline Rect toRect(const QRect& r)
{
    return Rect{r.left(), r.top(), r.width(), r.height()};
}
inline QPoint toQPoint(const Point& p)
{
    return QPoint(p.x, p.y);
}
inline Point toPoint(const QPoint& p)
{
    return Point{p.x(), p.y()};
}
inline QColor toQColor(Color c)
{
    return QColor(c.red, c.green, c.blue);
}
inline Color toColor(const QColor& c)
{
    return Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                 static_cast<std::uint8_t>(c.blue())};
}

} // namespace tandrel
