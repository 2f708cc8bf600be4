/*
 * Serves small reads of a module from a fixed copy of its start and a movable window. A Region
 * checks a range against its own bounds, turns it into a file offset and calls ModuleBytes::read,
 * which tries the head, then the window, then the source. Regions point back to their ModuleBytes
 * and share its buffers, so they must not outlive it.
 */
#include "core/version/module_bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tandrel {

ModuleBytes::ModuleBytes(const ByteSource& source) : source_(source), size_(source.size())
{
    headFill_ =
        source_.readAt(0, head_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(headSize, size_)));
}

ModuleBytes::Region ModuleBytes::declared(std::uint64_t offset, std::uint64_t size)
{
    // Kept from wrapping, so that offset() + size() always means what it says.
    return Region(*this, offset, std::min(size, std::numeric_limits<std::uint64_t>::max() - offset));
}

bool ModuleBytes::read(std::uint64_t offset, void* out, std::size_t n)
{
    // Passing this check also keeps offset + n below from wrapping.
    if (!rangeFits(offset, n, size_))
        return false;
    if (n == 0)
        return true;
    if (offset + n <= headFill_) {
        std::memcpy(out, head_.data() + offset, n);
        return true;
    }
    // A window at 5000 holding 4096 bytes serves 90 bytes at 9000, since 4000 + 90 fits.
    if (offset >= windowOffset_ && offset - windowOffset_ + n <= windowFill_) {
        std::memcpy(out, window_.data() + (offset - windowOffset_), n);
        return true;
    }
    // Larger than the window, so read straight into out; the window keeps its contents.
    if (n > windowSize)
        return source_.readAt(offset, out, n) == n;
    windowOffset_ = offset;
    windowFill_ =
        source_.readAt(offset, window_.data(),
                       static_cast<std::size_t>(std::min<std::uint64_t>(windowSize, size_ - offset)));
    // windowFill_ holds the count that really arrived, so later reads cannot take bytes a short
    // read left out.
    if (windowFill_ < n)
        return false;
    std::memcpy(out, window_.data(), n);
    return true;
}

std::optional<ModuleBytes::Region> ModuleBytes::Region::sub(std::uint64_t at, std::uint64_t n) const
{
    if (!contains(at, n))
        return std::nullopt;
    return Region(*bytes_, offset_ + at, n);
}

std::optional<ModuleBytes::Region> ModuleBytes::Region::from(std::uint64_t at) const
{
    if (at > size_)
        return std::nullopt;
    // at equal to size_ gives an empty region.
    return Region(*bytes_, offset_ + at, size_ - at);
}

ModuleBytes::Region ModuleBytes::Region::first(std::uint64_t n) const
{
    return Region(*bytes_, offset_, std::min(n, size_));
}

bool ModuleBytes::Region::read(std::uint64_t at, void* out, std::size_t n) const
{
    return contains(at, n) && bytes_->read(offset_ + at, out, n);
}

std::optional<std::uint8_t> ModuleBytes::Region::u8(std::uint64_t at) const
{
    std::uint8_t b[1];
    if (!read(at, b, 1))
        return std::nullopt;
    return b[0];
}

std::optional<std::uint16_t> ModuleBytes::Region::u16(std::uint64_t at) const
{
    std::uint8_t b[2];
    if (!read(at, b, 2))
        return std::nullopt;
    return ByteReader(b, 2).u16(0);
}

std::optional<std::uint32_t> ModuleBytes::Region::u32(std::uint64_t at) const
{
    std::uint8_t b[4];
    if (!read(at, b, 4))
        return std::nullopt;
    return ByteReader(b, 4).u32(0);
}

} // namespace tandrel
