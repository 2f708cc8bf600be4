// What one open of a module yields, as the scan, the details and the command line read it.
#pragma once

#include "core/version/found.h"
#include "core/version/module_details.h"
#include "core/version_text.h"

#include <optional>
#include <string>

namespace tandrel {

// Everything one open of a module yields. More of it (details, a content hash) is added
// here as optional members, filled by readScannedModule from the same open.
struct ScannedModule {
    ModuleText text;
    std::optional<ModuleDetails> details; // when asked for and the file opened
    std::optional<Found<std::string>> sha256; // the same
};

} // namespace tandrel
