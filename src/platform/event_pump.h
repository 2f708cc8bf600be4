// The window's events handled from inside a handler, as the scan does between files.
#pragma once

#include <memory>

namespace tandrel {

// Handles the events waiting, and returns.
void processMessages();

// Handles events until woken: a handler's wait that freezes nothing.
class EventWait {
public:
    EventWait();
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // From any thread; a wake before run() makes run() return after the events waiting.
    void wake();
    void run();

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

} // namespace tandrel
