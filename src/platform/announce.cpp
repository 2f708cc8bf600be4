#include "platform/announce.h"

#include <QAccessible>
#include <QWidget>

namespace tandrel {

namespace {
std::function<void(QWidget*, const QString&)>& observer()
{
    static std::function<void(QWidget*, const QString&)> instance;
    return instance;
}
} // namespace

void announce(QWidget* source, const QString& text)
{
    if (observer())
        observer()(source, text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    // Before Qt 6.8 there is no announcement: an alert on the control is the nearest. The
    // Linux bridge drops alerts; there the control's own text change carries the words.
    QAccessibleEvent alert(source, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
#endif
}

void setAnnouncementObserver(std::function<void(QWidget* source, const QString& text)> observer_)
{
    observer() = std::move(observer_);
}

} // namespace tandrel
