// A benchmark's prototype: the version of many modules read through one io_uring, many
// files in flight on the caller's thread alone. Each file is opened, stat'ed and read as the
// version reader reads it (the same reads, each asked for once the bytes before it show
// where it lies), then closed, every step a request on the ring.
#pragma once

#include "core/version/found.h"
#include "core/version/version_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::bench {

class UringVersionReader {
public:
    // Where each file's size and type are asked: a request on the ring, which the kernel
    // always hands to one of its workers, or fstat on the caller's thread, which is quick
    // in the page cache but waits there on a share.
    enum class StatOn { ring, caller };

    // At most depth files in flight. Throws std::runtime_error where io_uring is not there.
    UringVersionReader(unsigned depth, StatOn stat);
    ~UringVersionReader();
    UringVersionReader(const UringVersionReader&) = delete;
    UringVersionReader& operator=(const UringVersionReader&) = delete;

    // The versions of paths, in their order; the same results as readFileVersion.
    std::vector<Found<FileVersion>> read(const std::vector<std::string>& paths, std::uint16_t language);

    // Reads asked of the ring so far, the first of every file included.
    std::size_t reads() const { return reads_; }

private:
    struct Ring;
    struct Slot;
    std::unique_ptr<Ring> ring_;
    unsigned depth_;
    StatOn stat_;
    std::size_t reads_ = 0;
};

} // namespace tandrel::bench
