// The user's short date format and language, shared by the window and the command line.
#pragma once

#include "core/fs.h"

#include <cstdint>
#include <string>

namespace tandrel {

// The date in QLocale's short format for the locale in force, as UTF-8.
std::string shortDateText(const fs::LocalDate& date);

// The Windows language id of the locale in force (LC_ALL, LC_MESSAGES, LANG).
std::uint16_t userLanguageId();

} // namespace tandrel
