#include "platform/qt/control_native.h"

namespace tandrel {

Control::Control(std::unique_ptr<Native> native, Control* parent) : native_(std::move(native))
{
    QWidget* widget = native_->widget;
    if (!parent || !widget)
        return;
    if (widget->parentWidget() != widgetOf(parent))
        widget->setParent(widgetOf(parent));
    native_->ended = QObject::connect(widget, &QObject::destroyed, [this] {
        native_->widget = nullptr;
        delete this;
    });
}

Control::~Control()
{
    if (native_->ended)
        QObject::disconnect(native_->ended);
    if (native_->widget && native_->ownsWidget)
        delete native_->widget.data();
}

Rect Control::bounds() const
{
    return toRect(native_->widget->geometry());
}

void Control::setBounds(const Rect& bounds)
{
    native_->widget->setGeometry(toQRect(bounds));
}

void Control::move(int left, int top)
{
    native_->widget->move(left, top);
}

void Control::resize(int width, int height)
{
    native_->widget->resize(width, height);
}

bool Control::visible() const
{
    return native_->widget->isVisible();
}

void Control::setVisible(bool visible)
{
    native_->widget->setVisible(visible);
}

bool Control::enabled() const
{
    return native_->widget->isEnabled();
}

void Control::setEnabled(bool enabled)
{
    native_->widget->setEnabled(enabled);
}

bool Control::focused() const
{
    return native_->widget->hasFocus();
}

void Control::setFocus()
{
    native_->widget->setFocus(Qt::OtherFocusReason);
}

void Control::setAccessibleName(const std::string& name)
{
    native_->widget->setAccessibleName(QString::fromStdString(name));
}

void Control::setHint(const std::string& hint)
{
    native_->widget->setToolTip(QString::fromStdString(hint));
}

namespace {
class WidgetControl : public Control {
public:
    explicit WidgetControl(QWidget* widget) : Control(makeNative(widget), nullptr) {}

private:
    static std::unique_ptr<Native> makeNative(QWidget* widget)
    {
        auto native = std::make_unique<Native>(widget);
        native->ownsWidget = false;
        return native;
    }
};
} // namespace

std::unique_ptr<Control> controlFor(QWidget* widget)
{
    return std::make_unique<WidgetControl>(widget);
}

} // namespace tandrel
