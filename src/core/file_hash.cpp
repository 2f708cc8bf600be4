/*
 * Hashes an open module block by block and spells the digest out as text, so a large file is never
 * held in memory whole.
 */
#include "core/file_hash.h"

#include <algorithm>
#include <vector>

namespace tandrel {

std::string hexDigest(const std::array<std::uint8_t, 32>& digest)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (const std::uint8_t b : digest) {
        // High half first: 0x3A gives "3a".
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

Found<std::string> fileSha256(const fs::ModuleFile& file)
{
    if (!file.status().isRegular)
        return Found<std::string>::none("not a regular file");
    Sha256 hash;
    std::vector<std::uint8_t> block(hashBlockSize);
    const std::uint64_t size = file.size();
    for (std::uint64_t at = 0; at < size;) {
        // The last block is cut to what remains: 2.5 MiB is asked for as 1, 1 and 0.5 MiB.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - at));
        const std::size_t got = file.readAt(at, block.data(), want);
        // The file failed or shrank before size was reached; a digest of part of it would mislead.
        if (got == 0)
            return Found<std::string>::none("read failed");
        hash.update(block.data(), got);
        at += got;
    }
    return hexDigest(hash.finish());
}

} // namespace tandrel
