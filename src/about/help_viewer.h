// The window that shows the help file.
#pragma once

#include "platform/control.h"

namespace tandrel {

// Shows the program's help file at its contents in owner's help viewer: one window, made on
// first use and reused after.
void showHelpContents(Control& owner);

} // namespace tandrel
