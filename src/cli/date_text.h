// The dates the command line prints for modules without a version.
#pragma once

#include "core/fs.h"

#include <string>

namespace tandrel::cli {

// shortDateText, made once for each run of modules of one date on each reading thread: the
// modules of a folder share a few dates, and the locale's formatting costs more than a read.
std::string dateText(const fs::LocalDate& date);

} // namespace tandrel::cli
