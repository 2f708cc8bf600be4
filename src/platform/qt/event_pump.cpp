#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tandrel {

void processMessages()
{
    QCoreApplication::processEvents();
}

struct EventWait::Native {
    QEventLoop loop;
};

EventWait::EventWait() : native_(std::make_unique<Native>()) {}

EventWait::~EventWait() = default;

void EventWait::wake()
{
    // Queued, so that a wake from a reading's thread, or one before run(), reaches the loop
    // on its own thread once it runs.
    QMetaObject::invokeMethod(&native_->loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void EventWait::run()
{
    native_->loop.exec();
}

} // namespace tandrel
