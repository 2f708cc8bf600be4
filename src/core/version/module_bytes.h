// Positioned reads of one module, served from two small buffers so that walking the
// headers and the resource tree costs a few reads: the first 4 KiB, and a window
// that moves to where the walk goes next. The file's size is learnt from the reads
// themselves (a short read ends the file) and asked of the source only when a check
// needs it beyond what has been read.
#pragma once

#include "core/version/byte_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace tandrel {

class ModuleBytes {
public:
    static constexpr std::size_t headSize = 4096;
    static constexpr std::size_t windowSize = 4096;

    // A stretch of the module, read with offsets from its own start. sub() hands out
    // a part only when it lies inside, and every read fails outside the region and
    // past the end of the file, so a region may be as a header declares it. The whole
    // file's region, and what from() takes of it, reach to the file's end.
    class Region {
    public:
        std::uint64_t offset() const { return offset_; } // in the file
        std::uint64_t size() const;
        bool contains(std::uint64_t at, std::uint64_t n) const
        {
            if (!toEnd_)
                return rangeFits(at, n, size_);
            std::uint64_t where = 0;
            return inFile(at, n, where);
        }

        // [at, at + n) as a region of its own.
        std::optional<Region> sub(std::uint64_t at, std::uint64_t n) const;
        // From at to the end; nothing when at lies past the end.
        std::optional<Region> from(std::uint64_t at) const;
        // The first n bytes, or all of them when there are fewer.
        Region first(std::uint64_t n) const;

        bool read(std::uint64_t at, void* out, std::size_t n) const;
        // [at, at + n) in memory, checked once, for reading its fields inline; nothing when
        // any of it lies outside the region or the file, or n is larger than a window.
        std::optional<ByteReader> view(std::uint64_t at, std::size_t n) const
        {
            std::uint64_t where = 0;
            if (!(toEnd_ ? inFile(at, n, where) : rangeFits(at, n, size_) && (where = offset_ + at, true)))
                return std::nullopt;
            const std::uint8_t* p = bytes_->buffered(where, n);
            if (!p)
                return std::nullopt;
            return ByteReader(p, n);
        }
        std::optional<std::uint8_t> u8(std::uint64_t at) const
        {
            const auto v = view(at, 1);
            return v ? v->u8(0) : std::nullopt;
        }
        std::optional<std::uint16_t> u16(std::uint64_t at) const
        {
            if (const std::uint8_t* p = alreadyRead(at, 2))
                return static_cast<std::uint16_t>(p[0] | p[1] << 8);
            const auto v = view(at, 2);
            return v ? v->u16(0) : std::nullopt;
        }
        std::optional<std::uint32_t> u32(std::uint64_t at) const
        {
            if (const std::uint8_t* p = alreadyRead(at, 4))
                return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
                    | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            const auto v = view(at, 4);
            return v ? v->u32(0) : std::nullopt;
        }

    private:
        friend class ModuleBytes;
        Region(ModuleBytes& bytes, std::uint64_t offset, std::uint64_t size, bool toEnd)
            : bytes_(&bytes), offset_(offset), size_(size), toEnd_(toEnd)
        {
        }
        // [at, at + n) where it lies in the region and in bytes already read, which lie in the
        // file: most field reads need no more than this. Nothing otherwise, and view() decides.
        const std::uint8_t* alreadyRead(std::uint64_t at, std::size_t n) const
        {
            // A region reaching to the end starts in the file, so its offset plus a small at
            // cannot wrap; a declared one is kept from wrapping when made.
            if (toEnd_ ? at > windowSize : !rangeFits(at, n, size_))
                return nullptr;
            return bytes_->peek(offset_ + at, n);
        }
        // Whether [at, at + n) of a region reaching to the end lies in the file; where is its
        // offset in the file.
        bool inFile(std::uint64_t at, std::uint64_t n, std::uint64_t& where) const
        {
            constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
            if (at > most - offset_ || n > most - offset_ - at)
                return false;
            where = offset_ + at;
            return bytes_->holds(where, n);
        }

        ModuleBytes* bytes_;
        std::uint64_t offset_;
        std::uint64_t size_; // unused for a region reaching to the end
        bool toEnd_;
    };

    explicit ModuleBytes(const ByteSource& source);
    ModuleBytes(const ModuleBytes&) = delete;
    ModuleBytes& operator=(const ModuleBytes&) = delete;

    std::uint64_t size();
    Region whole() { return Region(*this, 0, 0, true); }
    // The range a header gives, whether or not the file still holds all of it.
    Region declared(std::uint64_t offset, std::uint64_t size);
    // Whether [offset, offset + n) lies in the file; offset + n must not wrap.
    bool holds(std::uint64_t offset, std::uint64_t n)
    {
        return offset + n <= known_ || (!exact_ && learnEnd(offset, n));
    }

private:
    // Copies n bytes at offset into out; false unless all of them lie in the file and were read.
    bool read(std::uint64_t offset, void* out, std::size_t n);
    // The n bytes at offset from the head or the window, where they are and the file is
    // known to hold them; nothing otherwise.
    const std::uint8_t* peek(std::uint64_t offset, std::size_t n) const
    {
        if (offset <= headFill_ && n <= headFill_ - offset && offset + n <= known_)
            return head_.data() + offset;
        if (offset >= windowOffset_ && offset - windowOffset_ <= windowFill_
            && n <= windowFill_ - (offset - windowOffset_) && offset + n <= known_)
            return window_.data() + (offset - windowOffset_);
        return nullptr;
    }
    // The n bytes at offset, which lie in the file, from the head or the window (moved there
    // when they are in neither); nothing when they cannot be read or n is larger than a window.
    const std::uint8_t* buffered(std::uint64_t offset, std::size_t n)
    {
        if (offset + n <= headFill_)
            return head_.data() + offset;
        if (offset >= windowOffset_ && offset - windowOffset_ + n <= windowFill_)
            return window_.data() + (offset - windowOffset_);
        return fillWindow(offset, n) ? window_.data() : nullptr;
    }
    bool fillWindow(std::uint64_t offset, std::size_t n);
    // Whether [offset, offset + n) lies in the file, beyond what the reads so far have shown.
    bool learnEnd(std::uint64_t offset, std::uint64_t n);
    // A read of want bytes at offset gave got: what that says of the file's end.
    void noteRead(std::uint64_t offset, std::size_t want, std::size_t got);

    const ByteSource& source_;
    std::uint64_t known_ = 0; // bytes the file is known to hold
    bool exact_ = false; // whether known_ is the file's size
    std::size_t headFill_ = 0;
    std::uint64_t windowOffset_ = 0;
    std::size_t windowFill_ = 0;
    std::array<std::uint8_t, headSize> head_;
    std::array<std::uint8_t, windowSize> window_;
};

} // namespace tandrel
