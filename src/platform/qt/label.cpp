/*
 * Shows a caption through a QLabel, which keeps the text and can pass the focus on to another
 * control.
 */
#include "platform/label.h"

#include "platform/qt/control_native.h"

#include <QLabel>

namespace tandrel {

namespace {
QLabel* labelOf(const Label* label)
{
    return typedWidget<QLabel>(label);
}
} // namespace

Label::Label(const std::string& caption, Control* parent)
    : Control(std::make_unique<Native>(new QLabel(QString::fromStdString(caption), widgetOf(parent))), parent)
{
}

std::string Label::caption() const
{
    return labelOf(this)->text().toStdString();
}

void Label::setCentred()
{
    labelOf(this)->setAlignment(Qt::AlignCenter);
}

void Label::fitToCaption()
{
    labelOf(this)->adjustSize();
}

void Label::setFocusControl(Control* control)
{
    // The buddy takes the focus when the user presses the caption's shortcut, the letter marked
    // with an ampersand.
    labelOf(this)->setBuddy(widgetOf(control));
}

} // namespace tandrel
