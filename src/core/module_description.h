// A module's details as labelled lines, the same for the command line and the window.
#pragma once

#include "core/folder_reading.h"

#include <string>
#include <utility>
#include <vector>

namespace tandrel {

using DetailLines =
    std::vector<std::pair<std::string, std::string>>; // label, value (UTF-8 or the name's bytes)

// "Version", then what was read of the details and the hash, each part that is missing
// saying why.
DetailLines detailLines(const ScannedModule& module);

// "0409" and the like: a language or code page as the string tables name it.
std::string hex4(std::uint16_t value);

} // namespace tandrel
