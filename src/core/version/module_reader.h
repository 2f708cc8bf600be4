// The version reader over any source of bytes, so that the fuzzer and the tests
// need no files. readFileVersion is this over the named file.
#pragma once

#include "core/version/byte_reader.h"
#include "core/version/version_reader.h"

#include <cstdint>

namespace tandrel {

VersionLookup readModuleVersion(const ByteSource& source, std::uint16_t userLanguage);

} // namespace tandrel
