// The wait timer: a handler called at an interval on the GUI thread while the timer runs.
#pragma once

#include "platform/types.h"

#include <functional>
#include <memory>

namespace tandrel {

class Timer : public Object {
public:
    Timer();
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int interval() const; // in milliseconds
    void setInterval(int milliseconds);
    bool isActive() const;
    // Starts anew: the next tick is a whole interval away.
    void start();
    void stop();
    void setOnTimer(std::function<void()> handler);

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

} // namespace tandrel
