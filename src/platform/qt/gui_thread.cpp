#include "platform/gui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tandrel {

void postToGuiThread(std::function<void()> task)
{
    // Without the application there is no event loop to run it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

} // namespace tandrel
