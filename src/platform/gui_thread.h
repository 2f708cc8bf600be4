// The window's thread, as work on other threads hands its outcome back to it.
#pragma once

#include <functional>

namespace tandrel {

// Runs task on the window's thread, from its event loop after the events already waiting.
// Callable from any thread.
void postToGuiThread(std::function<void()> task);

} // namespace tandrel
