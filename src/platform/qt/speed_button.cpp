/*
 * Implements a small picture button whose handlers live beside its widget in a ButtonNative rather
 * than in Qt connections. makeButton connects the widget's click and release signals once, to
 * lambdas that look up the current handler at each event. The setters can therefore replace a
 * handler, or empty it, without touching the connections.
 */
#include "platform/speed_button.h"

#include "platform/picture.h"
#include "platform/qt/control_native.h"
#include "platform/qt/speed_button_widget.h"

namespace tandrel {

namespace {
struct ButtonNative : Control::Native {
    explicit ButtonNative(SpeedButtonWidget* made) : Native(made), button(made) {}
    SpeedButtonWidget* button;
    std::function<void()> click;
    SpeedButton::MouseUpHandler mouseUp;
};

ButtonNative& buttonNative(const SpeedButton& button)
{
    // The cast holds because SpeedButton's constructor passes Control a native made by makeButton.
    return static_cast<ButtonNative&>(button.native());
}

MouseButton toMouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return MouseButton::left;
    case Qt::RightButton: return MouseButton::right;
    case Qt::MiddleButton: return MouseButton::middle;
    // Side buttons, such as back and forward, come out as other.
    default: return MouseButton::other;
    }
}

std::unique_ptr<ButtonNative> makeButton(Control* parent)
{
    auto native = std::make_unique<ButtonNative>(new SpeedButtonWidget(widgetOf(parent)));
    ButtonNative* n = native.get();
    // The native stays at the same address when its unique_ptr is moved into Control, so the
    // lambdas can hold a plain pointer to it.
    QObject::connect(n->button, &SpeedButtonWidget::clicked, n->button, [n] {
        if (n->click)
            n->click();
    });
    QObject::connect(n->button, &SpeedButtonWidget::mouseReleased, n->button,
                     [n](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
                         if (!n->mouseUp)
                             return;
                         const ShiftState shift{modifiers.testFlag(Qt::ShiftModifier),
                                                modifiers.testFlag(Qt::ControlModifier),
                                                modifiers.testFlag(Qt::AltModifier)};
                         n->mouseUp(toMouseButton(button), shift, pos.x(), pos.y());
                     });
    return native;
}
} // namespace

SpeedButtonWidget* buttonWidget(const SpeedButton* button)
{
    return button ? buttonNative(*button).button : nullptr;
}

SpeedButton::SpeedButton(Control* parent) : Control(makeButton(parent), parent) {}

void SpeedButton::setGlyph(const std::string& picture)
{
    // A picture named open is looked up as :/open.xpm.
    buttonWidget(this)->setGlyph(programPicture((":/" + picture + ".xpm").c_str()));
}

std::string SpeedButton::hint() const
{
    return buttonWidget(this)->toolTip().toStdString();
}

void SpeedButton::setOnClick(std::function<void()> handler)
{
    buttonNative(*this).click = std::move(handler);
}

void SpeedButton::setOnMouseUp(MouseUpHandler handler)
{
    buttonNative(*this).mouseUp = std::move(handler);
}

} // namespace tandrel
