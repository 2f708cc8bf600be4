// The SHA-256 of a whole module, from the library made for it, over the file already
// open for its version: one open for the version, the details and the hash.
#pragma once

#include "core/fs.h"
#include "core/version/found.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tandrel {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* bytes, std::size_t n);
    // The digest; the hash then starts again, for the next message.
    std::array<std::uint8_t, 32> finish();
    // Drops what was given since the last finish().
    void reset();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Large enough that a read costs little beside the hashing (a read a few hundred microseconds
// of it), small enough that a block a thread stays small with many threads.
inline constexpr std::size_t hashBlockSize = std::size_t{256} << 10;

// Lower-case hexadecimal, 64 digits. Reads the file's size in blocks of hashBlockSize;
// nothing when a read fails, or when the file's size or time of change differs after the
// reads from before them ("The file changed while it was read"). afterEachRead, for the
// tests, runs between the reads.
Found<std::string> fileSha256(const fs::ModuleFile& file, const std::function<void()>& afterEachRead = {});

std::string hexDigest(const std::array<std::uint8_t, 32>& digest);

} // namespace tandrel
