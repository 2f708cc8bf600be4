#include "uring/uring_version_reader.h"

#include "core/version/byte_reader.h"

#include <liburing.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandrel::bench {

namespace {

enum class Step : std::uint64_t { open, stat, read, close };

// The reader asked for bytes that have not been read yet: where they lie.
struct Miss {
    std::uint64_t offset;
    std::size_t size;
};

struct Segment {
    std::uint64_t offset = 0;
    std::size_t asked = 0;
    std::vector<std::uint8_t> bytes; // fewer than asked at the end of the file
};

// The bytes read so far as the version reader's source: a read of bytes not yet there
// stops the walk, and the walk starts again from the top once they are. A walk is a few
// microseconds; the reads it waits for are what costs.
class SegmentSource : public ByteSource {
public:
    SegmentSource(std::uint64_t size, const std::vector<Segment>& segments) : size_(size), segments_(segments)
    {
    }
    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const override
    {
        if (offset >= size_)
            return 0;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        for (const auto& s : segments_) {
            if (offset < s.offset || offset - s.offset + n > s.asked)
                continue;
            const std::size_t at = static_cast<std::size_t>(offset - s.offset);
            const std::size_t got = at < s.bytes.size() ? std::min(n, s.bytes.size() - at) : 0;
            std::memcpy(buffer, s.bytes.data() + at, got);
            return got;
        }
        throw Miss{offset, n};
    }

private:
    std::uint64_t size_;
    const std::vector<Segment>& segments_;
};

} // namespace

struct UringVersionReader::Ring {
    io_uring ring{};
};

struct UringVersionReader::Slot {
    std::size_t index = 0;
    bool busy = false;
    int fd = -1;
    int pending = 0; // requests in flight
    bool statted = false;
    struct statx status {};
    std::vector<Segment> segments;
};

UringVersionReader::UringVersionReader(unsigned depth, StatOn stat)
    : ring_(std::make_unique<Ring>()), depth_(depth), stat_(stat)
{
    // Two requests a file at most at once (its stat and its first read).
    const int failed = io_uring_queue_init(2 * depth, &ring_->ring, 0);
    if (failed < 0)
        throw std::runtime_error(std::string("io_uring_queue_init: ") + std::strerror(-failed));
    // Requests that block (a FUSE open or read) go to the kernel's workers; as many of them
    // as files in flight, as the threads' reader has threads.
    unsigned workers[2] = {depth, depth};
    const int limited = io_uring_register_iowq_max_workers(&ring_->ring, workers);
    if (limited < 0)
        throw std::runtime_error(std::string("io_uring_register_iowq_max_workers: ")
                                 + std::strerror(-limited));
}

UringVersionReader::~UringVersionReader()
{
    io_uring_queue_exit(&ring_->ring);
}

std::vector<Found<FileVersion>> UringVersionReader::read(const std::vector<std::string>& paths,
                                                         std::uint16_t language)
{
    io_uring& ring = ring_->ring;
    std::vector<std::optional<Found<FileVersion>>> results(paths.size());
    std::vector<Slot> slots(depth_);

    const auto tag = [&](const Slot& slot, Step step) {
        return (static_cast<std::uint64_t>(&slot - slots.data()) << 2) | static_cast<std::uint64_t>(step);
    };
    const auto sqe = [&] {
        io_uring_sqe* e = io_uring_get_sqe(&ring);
        if (!e) {
            io_uring_submit(&ring);
            e = io_uring_get_sqe(&ring);
        }
        if (!e)
            throw std::runtime_error("the ring has no room");
        return e;
    };
    const auto readSegment = [&](Slot& slot, std::uint64_t offset, std::size_t n) {
        slot.segments.push_back({offset, n, std::vector<std::uint8_t>(n)});
        io_uring_sqe* e = sqe();
        io_uring_prep_read(e, slot.fd, slot.segments.back().bytes.data(), static_cast<unsigned>(n), offset);
        io_uring_sqe_set_data64(e, tag(slot, Step::read));
        ++slot.pending;
        ++reads_;
    };
    const auto finish = [&](Slot& slot, Found<FileVersion> result) {
        results[slot.index] = std::move(result);
        io_uring_sqe* e = sqe();
        io_uring_prep_close(e, slot.fd);
        io_uring_sqe_set_data64(e, tag(slot, Step::close));
        ++slot.pending;
    };
    // Once the stat and every read asked for are in: the walk, and what it needs next.
    const auto walk = [&](Slot& slot) {
        if (!slot.statted)
            return finish(slot, Found<FileVersion>::none("cannot open"));
        if (!S_ISREG(slot.status.stx_mode))
            return finish(slot, Found<FileVersion>::none("not a regular file"));
        try {
            finish(slot, readModuleVersion(SegmentSource(slot.status.stx_size, slot.segments), language));
        } catch (const Miss& miss) {
            readSegment(slot, miss.offset, miss.size);
        }
    };

    std::size_t next = 0;
    std::size_t done = 0;
    while (done < paths.size()) {
        for (auto& slot : slots) {
            if (slot.busy || next >= paths.size())
                continue;
            slot = Slot{};
            slot.index = next++;
            slot.busy = true;
            io_uring_sqe* e = sqe();
            io_uring_prep_openat(e, AT_FDCWD, paths[slot.index].c_str(),
                                 O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
            io_uring_sqe_set_data64(e, tag(slot, Step::open));
            slot.pending = 1;
        }
        io_uring_submit_and_wait(&ring, 1);
        io_uring_cqe* cqe = nullptr;
        unsigned seen = 0;
        unsigned head = 0;
        io_uring_for_each_cqe(&ring, head, cqe)
        {
            ++seen;
            const std::uint64_t data = io_uring_cqe_get_data64(cqe);
            Slot& slot = slots[data >> 2];
            const auto step = static_cast<Step>(data & 3);
            const int res = cqe->res;
            --slot.pending;
            switch (step) {
            case Step::open:
                if (res < 0) {
                    results[slot.index] =
                        Found<FileVersion>::none(res == -EISDIR ? "not a regular file" : "cannot open");
                    slot.busy = false;
                    ++done;
                    break;
                }
                slot.fd = res;
                if (stat_ == StatOn::caller) {
                    struct stat st {};
                    slot.statted = ::fstat(slot.fd, &st) == 0;
                    slot.status.stx_mode = static_cast<std::uint16_t>(st.st_mode);
                    slot.status.stx_size = static_cast<std::uint64_t>(st.st_size);
                } else {
                    io_uring_sqe* e = sqe();
                    io_uring_prep_statx(e, slot.fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MODE | STATX_SIZE,
                                        &slot.status);
                    io_uring_sqe_set_data64(e, tag(slot, Step::stat));
                    ++slot.pending;
                }
                // The first read does not wait for the size: it is the head, whatever the file.
                readSegment(slot, 0, 4096);
                break;
            case Step::stat:
                slot.statted = res == 0;
                if (slot.pending == 0)
                    walk(slot);
                break;
            case Step::read:
                slot.segments.back().bytes.resize(res > 0 ? static_cast<std::size_t>(res) : 0);
                if (slot.pending == 0)
                    walk(slot);
                break;
            case Step::close:
                slot.busy = false;
                ++done;
                break;
            }
        }
        io_uring_cq_advance(&ring, seen);
    }

    std::vector<Found<FileVersion>> out;
    out.reserve(paths.size());
    for (auto& r : results)
        out.push_back(std::move(*r));
    return out;
}

} // namespace tandrel::bench
