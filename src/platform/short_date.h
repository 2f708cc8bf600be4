// The user's short date format, shared by the window and the command line.
#pragma once

#include "core/fs.h"

#include <string>

namespace tandrel {

// The date in QLocale's short format for the locale in force, as UTF-8.
std::string shortDateText(const fs::LocalDate& date);

} // namespace tandrel
