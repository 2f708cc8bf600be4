// The text of the Version column for one file.
#pragma once

#include "core/fs.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tandrel {

// Formats a calendar date the way the user's short date format does.
using DateFormatter = std::function<std::string(const fs::LocalDate&)>;

// The file version as four numbers, or else the date of the file's last change,
// or else a fixed marker when not even that can be read; never empty.
std::string versionText(const std::string& path, std::uint16_t userLanguage,
                        const DateFormatter& formatDate);

} // namespace tandrel
