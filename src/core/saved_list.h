// A saved list as compare reads it: the CSV version list, or the JSON baseline that
// scan --json writes, told apart by content.
#pragma once

#include "core/version_text.h"

#include <optional>
#include <string>
#include <vector>

namespace tandrel {

struct ListedModule {
    std::string name; // exactly as listed: the JSON keeps any byte, a comma too
    std::string version; // the Version column's text
    // What only a baseline tells: whether the text is a version, the content, the machine.
    std::optional<ModuleText::Kind> kind;
    std::optional<std::string> sha256;
    std::optional<std::string> machine;
};

struct SavedList {
    bool baseline = false; // JSON; else a CSV version list, whose rows tell only names and texts
    std::vector<ListedModule> rows;
    bool hasHashes() const;
    bool hasMachines() const;
};

// Throws IoError when the file cannot be read. A file that is one JSON object with a
// "rows" array is a baseline; anything else is read as a CSV list, as the window reads it.
SavedList readSavedList(const std::string& path);

std::optional<ModuleText::Kind> kindNamed(const std::string& name);

} // namespace tandrel
