// The details window: what one module of the grid says of itself, read when the window
// opens for it, and its SHA-256 on request.
#pragma once

#include "platform/control.h"

#include <string>

namespace tandrel {

// Shows owner's details window for the module at path, named name in the grid: one window,
// made on first use and refreshed for each row after. An empty path: a row with no file in
// the folder.
void showDetails(Control& owner, const std::string& name, const std::string& path);

} // namespace tandrel
