/*
 * Moves the work into a std::thread and detaches it before returning.
 */
#include "core/detached_thread.h"

#include <thread>

namespace tandrel {

void startDetachedThread(std::function<void()> work)
{
    std::thread(std::move(work)).detach();
}

} // namespace tandrel
