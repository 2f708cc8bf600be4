#include "platform/announce.h"

#include <QAccessible>
#include <QWidget>

namespace tandrel {

void announce(QWidget* source, const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    // Before Qt 6.8 there is no announcement: an alert on the control is the nearest. The
    // Linux bridge drops alerts; there the control's own text change carries the words.
    (void)text;
    QAccessibleEvent alert(source, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
#endif
}

} // namespace tandrel
