// A key combination that runs a handler wherever the focus is in a window.
#pragma once

#include "platform/control.h"

#include <functional>
#include <string>

namespace tandrel {

// keys in the portable form: "Ctrl+S", "Shift+F3", "Esc". Lives as long as window. Returns the
// keys as the system writes them, for a hint.
std::string addShortcut(Control& window, const std::string& keys, std::function<void()> handler);

} // namespace tandrel
