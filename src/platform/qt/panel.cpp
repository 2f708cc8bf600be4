/*
 * Makes a panel control out of a QFrame, whose frame style gives it a raised edge.
 */
#include "platform/panel.h"

#include "platform/qt/control_native.h"

#include <QFrame>

namespace tandrel {

namespace {
QFrame* raisedPanel(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return frame;
}
} // namespace

Panel::Panel(Control* parent) : Control(std::make_unique<Native>(raisedPanel(widgetOf(parent))), parent) {}

} // namespace tandrel
