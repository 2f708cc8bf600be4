// Find the version resource (type RT_VERSION, name VS_VERSION_INFO) of one module
// format each. Every offset read from the file is checked before it is followed.
#pragma once

#include "core/version/found.h"
#include "core/version/module_bytes.h"

#include <cstdint>

namespace tandrel {

// peHeader, neHeader, leHeader: the file offset of the format's signature. The result
// is the resource's data, which lies in the file as far as the file's size tells.
// userLanguage picks among the languages of a PE resource.
Found<ModuleBytes::Region> findPeVersionResource(ModuleBytes& bytes, std::uint64_t peHeader,
                                                 std::uint16_t userLanguage);
Found<ModuleBytes::Region> findNeVersionResource(ModuleBytes& bytes, std::uint64_t neHeader);
Found<ModuleBytes::Region> findLeVersionResource(ModuleBytes& bytes, std::uint64_t leHeader);

} // namespace tandrel
