/*
 * Runs the program's timer on a QTimer kept inside Native, so that the header needs no Qt type.
 */
#include "platform/timer.h"

#include <QTimer>

namespace tandrel {

struct Timer::Native {
    QTimer timer;
};

Timer::Timer() : native_(std::make_unique<Native>()) {}

Timer::~Timer() = default;

int Timer::interval() const
{
    return native_->timer.interval();
}

void Timer::setInterval(int milliseconds)
{
    native_->timer.setInterval(milliseconds);
}

bool Timer::isActive() const
{
    return native_->timer.isActive();
}

void Timer::start()
{
    native_->timer.start();
}

void Timer::stop()
{
    native_->timer.stop();
}

void Timer::setOnTimer(std::function<void()> handler)
{
    // Connections add up in Qt, so the old handler goes first; an empty one leaves the timer
    // ticking with nothing called.
    QObject::disconnect(&native_->timer, &QTimer::timeout, nullptr, nullptr);
    if (handler)
        QObject::connect(&native_->timer, &QTimer::timeout, &native_->timer, std::move(handler));
}

} // namespace tandrel
