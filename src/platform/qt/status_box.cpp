/*
 * Shows a line of text that the user can select and click but not edit, on top of ThinFrameEdit.
 * StatusNative keeps the edit together with an event filter on it; statusNative() and widgetOf()
 * lead from a StatusBox to them, and the text, focus and click methods go through these.
 */
#include "platform/status_box.h"

#include "platform/announce.h"
#include "platform/qt/control_native.h"
#include "platform/qt/thin_frame_edit.h"

#include <QMouseEvent>

namespace tandrel {

namespace {
class ClickWatch : public QObject {
public:
    explicit ClickWatch(QObject* parent) : QObject(parent) {}
    std::function<void()> click;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Runs before the edit sees the release; the base class's false then lets the edit handle
        // it as usual.
        if (click && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            click();
        return QObject::eventFilter(watched, event);
    }
};

struct StatusNative : Control::Native {
    explicit StatusNative(ThinFrameEdit* made) : Native(made), edit(made), watch(new ClickWatch(made))
    {
        edit->setReadOnly(true);
        QFont font = edit->font();
        font.setStyleStrategy(QFont::PreferNoShaping);
        edit->setFont(font);
        edit->installEventFilter(watch);
    }
    ThinFrameEdit* edit;
    ClickWatch* watch;
};

StatusNative& statusNative(const StatusBox& box)
{
    return static_cast<StatusNative&>(box.native());
}
} // namespace

ThinFrameEdit* widgetOf(const StatusBox* box)
{
    return box ? statusNative(*box).edit : nullptr;
}

StatusBox::StatusBox(const std::string& text, Control* parent)
    : Control(
        std::make_unique<StatusNative>(new ThinFrameEdit(QString::fromStdString(text), widgetOf(parent))),
        parent)
{
}

std::string StatusBox::text() const
{
    return widgetOf(this)->text().toStdString();
}

void StatusBox::setText(const std::string& text)
{
    widgetOf(this)->setText(QString::fromUtf8(text));
}

void StatusBox::deselect()
{
    widgetOf(this)->deselect();
}

void StatusBox::announceText()
{
    QLineEdit* edit = widgetOf(this);
    announce(edit, edit->text());
    // Giving focus to a widget that already has it changes nothing, so focus first goes to the
    // window and then comes back as a real focus change.
    if (edit->hasFocus())
        edit->window()->setFocus(Qt::OtherFocusReason);
    edit->setFocus(Qt::OtherFocusReason);
}

void StatusBox::setOnClick(std::function<void()> handler)
{
    statusNative(*this).watch->click = std::move(handler);
}

} // namespace tandrel
