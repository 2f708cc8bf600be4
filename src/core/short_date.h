// The user's short date format, shared by the window and the command line. Core declares
// it; each system's implementation is a file of its own in src/date/, chosen by the build.
#pragma once

#include "core/fs.h"

#include <string>

namespace tandrel {

// The date in the short format of the locale in force, as UTF-8. Safe to call from
// several threads at once.
std::string shortDateText(const fs::LocalDate& date);

} // namespace tandrel
