// The fixed file version held by the root of a VS_VERSIONINFO block.
#pragma once

#include "core/version/byte_reader.h"
#include "core/version/found.h"
#include "core/version/version_reader.h"

namespace tandrel {

// The block's own bytes tell its form: the 16-bit form puts the key's first
// character where the 32-bit form has wType, which is 0 or 1.
bool isSixteenBitBlock(const ByteReader& block);

// block: the whole version resource. Only the root's value is looked at.
Found<FileVersion> readFixedFileVersion(const ByteReader& block);

} // namespace tandrel
