#include "platform/event_pump.h"

#include "platform/win32/message_window.h"

#include <atomic>

namespace tandrel {

namespace {
constexpr UINT wakeMessage = WM_USER + 1;

// Dispatches one message; false for WM_QUIT, which is put back for the loop that owns it.
bool dispatch(MSG& message)
{
    if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}
} // namespace

void processMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (!dispatch(message))
            return;
}

struct EventWait::Native {
    std::atomic<bool> woken{false};
    // A posted message ends the wait for GetMessage; the flag says whose wait it ends.
    MessageWindow window{[](UINT, WPARAM, LPARAM) {}};
};

EventWait::EventWait() : native_(std::make_unique<Native>()) {}

EventWait::~EventWait() = default;

void EventWait::wake()
{
    native_->woken = true;
    PostMessageW(native_->window.handle(), wakeMessage, 0, 0);
}

void EventWait::run()
{
    MSG message;
    while (!native_->woken) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(message);
    }
    processMessages();
    native_->woken = false;
}

} // namespace tandrel
