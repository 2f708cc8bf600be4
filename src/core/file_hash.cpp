#include "core/file_hash.h"

#include <algorithm>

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

namespace {

// One block a thread, kept for its next file and never cleared: the reads fill what is hashed.
// A fresh block a file cost more in zeroing than the hash of a small module, and freed blocks
// stayed in each thread's allocator arena.
std::uint8_t* threadBlock(std::size_t n)
{
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
    };
    thread_local Block block;
    if (block.size < n) {
        block.bytes.reset();
        block.bytes.reset(new std::uint8_t[n]);
        block.size = n;
    }
    return block.bytes.get();
}

bool sameFile(const fs::FileStatus& a, const fs::FileStatus& b)
{
    return a.size == b.size && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

} // namespace

Found<std::string> fileSha256(const fs::ModuleFile& file, const std::function<void()>& afterEachRead)
{
    using R = Found<std::string>;
    if (!file.status().isRegular)
        return R::none("not a regular file");
    const fs::FileStatus before = file.status();
    // One a thread, kept: a context a file cost its making and the digest's look-up.
    thread_local Sha256 hash;
    hash.reset();
    const std::uint64_t size = before.size;
    std::uint8_t* block = threadBlock(static_cast<std::size_t>(std::min<std::uint64_t>(hashBlockSize, size)));
    std::uint64_t at = 0;
    while (at < size) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(hashBlockSize, size - at));
        const std::size_t got = file.readAt(at, block, want);
        if (afterEachRead)
            afterEachRead();
        if (got == 0)
            break;
        hash.update(block, got);
        at += got;
    }
    // A file rewritten in place or grown while it was read would get the hash of no content it
    // ever held, as the list reader's check finds.
    const auto after = file.statusNow();
    if (!after || !sameFile(before, *after))
        return R::none("The file changed while it was read");
    if (at < size)
        return R::none("read failed");
    return hexDigest(hash.finish());
}

} // namespace tandrel
