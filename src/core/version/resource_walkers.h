// Find the version resource (type RT_VERSION, name VS_VERSION_INFO) of one module
// format each. Every offset read from the file is checked before it is followed.
#pragma once

#include "core/version/found.h"
#include "core/version/module_bytes.h"

#include <cstdint>

namespace tandrel {

// Where the version resource's data lies in the file.
struct ResourceSpan {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

// peHeader, neHeader, leHeader: the file offset of the format's signature.
// userLanguage picks among the languages of a PE resource.
Found<ResourceSpan> findPeVersionResource(ModuleBytes& bytes, std::uint64_t peHeader, std::uint16_t userLanguage);
Found<ResourceSpan> findNeVersionResource(ModuleBytes& bytes, std::uint64_t neHeader);
Found<ResourceSpan> findLeVersionResource(ModuleBytes& bytes, std::uint64_t leHeader);

} // namespace tandrel
