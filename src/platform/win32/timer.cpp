/*
 * Delivers repeating ticks through WM_TIMER messages to a window owned by the timer, so the
 * handler runs only while its thread dispatches messages.
 */
#include "platform/timer.h"

#include "platform/win32/message_window.h"

#include <algorithm>

namespace tandrel {

struct Timer::Native {
    int interval = 0;
    bool active = false;
    std::function<void()> handler;
    // Declared last, so destroyed before the handler its callback uses. Checking active drops a
    // tick already queued when stop() ran.
    MessageWindow window{[this](UINT message, WPARAM, LPARAM) {
        if (message == WM_TIMER && active && handler)
            handler();
    }};
};

Timer::Timer() : native_(std::make_unique<Native>()) {}

Timer::~Timer()
{
    stop();
}

int Timer::interval() const
{
    return native_->interval;
}

void Timer::setInterval(int milliseconds)
{
    // A negative interval is kept as 0, for which start() requests 1 ms.
    native_->interval = std::max(milliseconds, 0);
    // A running timer keeps running at the new interval, from now.
    if (native_->active)
        start();
}

bool Timer::isActive() const
{
    return native_->active;
}

// If SetTimer fails, the timer reads as inactive.
void Timer::start()
{
    // Setting the same timer again restarts its count.
    native_->active =
        SetTimer(native_->window.handle(), 1, static_cast<UINT>(std::max(native_->interval, 1)), nullptr)
        != 0;
}

void Timer::stop()
{
    if (!native_->active)
        return;
    KillTimer(native_->window.handle(), 1);
    native_->active = false;
}

void Timer::setOnTimer(std::function<void()> handler)
{
    native_->handler = std::move(handler);
}

} // namespace tandrel
