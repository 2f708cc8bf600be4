/*
 * Serves reads at any offset of a module while calling on its source as seldom as it can. What
 * each read returns goes to noteRead, which keeps known_ as a lower bound of the file's size until
 * exact_ makes it the size itself. Region checks go through holds() and, past that bound,
 * learnEnd(), whose window then serves the read that follows. Regions point back to their
 * ModuleBytes, so it must outlive them.
 */
#include "core/version/module_bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tandrel {

ModuleBytes::ModuleBytes(const ByteSource& source) : source_(source)
{
    // A 100-byte file fills only 100 bytes of the head, which settles its size at once.
    headFill_ = source_.readAt(0, head_.data(), headSize);
    noteRead(0, headSize, headFill_);
}

void ModuleBytes::noteRead(std::uint64_t offset, std::size_t want, std::size_t got)
{
    if (got == 0 && want > 0 && offset > known_ && !exact_) {
        // Nothing at offset: the end lies somewhere before it, which only the system can tell.
        size();
    } else if (got < want) {
        // Some bytes came, or none at exactly known_; either way the file ends where the read
        // stopped.
        known_ = offset + got;
        exact_ = true;
    } else if (!exact_) {
        // A full read may lie before bytes already seen, so the bound only ever rises.
        known_ = std::max(known_, offset + got);
    }
}

std::uint64_t ModuleBytes::size()
{
    if (!exact_) {
        known_ = source_.size();
        exact_ = true;
    }
    return known_;
}

bool ModuleBytes::learnEnd(std::uint64_t offset, std::uint64_t n)
{
    // The walk reads near where it checks: moving the window there answers the check with the
    // read it would make next, where asking the system for the size would cost a call more.
    if (n <= windowSize && offset < std::numeric_limits<std::uint64_t>::max() - windowSize) {
        // Moving the window overwrites it, so a view taken from it earlier no longer holds its
        // bytes. For 4 bytes at 10000 of a 12000-byte file, the read gives 2000 bytes and known_
        // becomes 12000, exact.
        windowOffset_ = offset;
        windowFill_ = source_.readAt(offset, window_.data(), windowSize);
        noteRead(offset, windowSize, windowFill_);
        return offset + n <= known_;
    }
    return offset + n <= size();
}

bool ModuleBytes::fillWindow(std::uint64_t offset, std::size_t n)
{
    if (n > windowSize)
        return false;
    windowOffset_ = offset;
    windowFill_ = source_.readAt(offset, window_.data(), windowSize);
    noteRead(offset, windowSize, windowFill_);
    // The window may be filled only in part near the file's end; that is enough when the n bytes
    // asked for are there.
    return windowFill_ >= n;
}

ModuleBytes::Region ModuleBytes::declared(std::uint64_t offset, std::uint64_t size)
{
    // Kept from wrapping, so that offset() + size() always means what it says.
    return Region(*this, offset, std::min(size, std::numeric_limits<std::uint64_t>::max() - offset), false);
}

bool ModuleBytes::read(std::uint64_t offset, void* out, std::size_t n)
{
    if (n == 0)
        return holds(offset, 0);
    if (!holds(offset, n))
        return false;
    if (n <= windowSize) {
        const std::uint8_t* p = buffered(offset, n);
        if (!p)
            return false;
        std::memcpy(out, p, n);
        return true;
    }
    // Longer reads go straight to out and leave the window where the walk has it.
    const std::size_t got = source_.readAt(offset, out, n);
    noteRead(offset, n, got);
    return got == n;
}

std::uint64_t ModuleBytes::Region::size() const
{
    if (!toEnd_)
        return size_;
    const std::uint64_t end = bytes_->size();
    return end > offset_ ? end - offset_ : 0;
}

std::optional<ModuleBytes::Region> ModuleBytes::Region::sub(std::uint64_t at, std::uint64_t n) const
{
    if (!contains(at, n))
        return std::nullopt;
    return Region(*bytes_, offset_ + at, n, false);
}

std::optional<ModuleBytes::Region> ModuleBytes::Region::from(std::uint64_t at) const
{
    // The part keeps reaching to the end, so the size need not be known yet. Starting exactly at
    // the end is allowed and gives an empty region.
    if (toEnd_)
        return contains(at, 0) ? std::optional(Region(*bytes_, offset_ + at, 0, true)) : std::nullopt;
    if (at > size_)
        return std::nullopt;
    return Region(*bytes_, offset_ + at, size_ - at, false);
}

ModuleBytes::Region ModuleBytes::Region::first(std::uint64_t n) const
{
    // The file holds fewer than n bytes from here, so the region takes what is left: first(4096)
    // of a 1000-byte file has size 1000.
    if (toEnd_ && !contains(0, n))
        return Region(*bytes_, offset_, size(), false);
    return Region(*bytes_, offset_, toEnd_ ? n : std::min(n, size_), false);
}

bool ModuleBytes::Region::read(std::uint64_t at, void* out, std::size_t n) const
{
    // The region's own bounds come first; a declared region may go past the file, which the second
    // read checks.
    return contains(at, n) && bytes_->read(offset_ + at, out, n);
}

} // namespace tandrel
