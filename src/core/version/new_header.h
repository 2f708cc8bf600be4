// Every module format Tandrel reads starts with a DOS stub that points to its new header.
#pragma once

#include "core/version/found.h"
#include "core/version/module_bytes.h"

#include <cstdint>

namespace tandrel {

struct NewHeader {
    enum class Kind { ne, le, pe };
    Kind kind;
    std::uint32_t offset; // of the header, in the file
};

// Where the stub points and what stands there: "not a module" for anything but an NE, LE or
// PE header, "OS/2 module" for LX.
Found<NewHeader> findNewHeader(const ModuleBytes::Region& file);

} // namespace tandrel
