// The text of the Version column for one file.
#pragma once

#include "core/fs.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tandrel {

// Formats a calendar date the way the user's short date format does.
using DateFormatter = std::function<std::string(const fs::LocalDate&)>;

struct ModuleText {
    enum class Kind { version, date, unreadable };

    // The file version as four numbers, or else the date of the file's last change,
    // or else a fixed marker when not even that can be read; never empty.
    std::string text;
    Kind kind = Kind::unreadable;
    // Why there is no version: the reader's reason, or the failed open's message.
    std::string reason;
    // errno of the failed open (ENOENT, EISDIR for a folder, ...); 0 when the file opened.
    int openError = 0;
};

// One open, one fstat, the reads the module needs and one close; the date comes
// from the fstat. Keeps no state, so that several threads may call it at once.
ModuleText moduleText(const std::string& path, std::uint16_t userLanguage, const DateFormatter& formatDate);

// moduleText's text.
std::string versionText(const std::string& path, std::uint16_t userLanguage,
                        const DateFormatter& formatDate);

} // namespace tandrel
