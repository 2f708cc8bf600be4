// A thread nobody joins: it may outlive whoever started it, as a read that never returns
// keeps only its own thread.
#pragma once

#include <functional>

namespace tandrel {

// Runs work on a new thread and returns at once. Throws std::system_error when the system
// refuses a thread. What work throws ends the program, as for any thread.
void startDetachedThread(std::function<void()> work);

} // namespace tandrel
