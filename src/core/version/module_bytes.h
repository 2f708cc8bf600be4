// Positioned reads of one module, served from two small buffers so that walking the
// headers and the resource tree costs a few reads: the first 4 KiB, and a window
// that moves to where the walk goes next.
#pragma once

#include "core/version/byte_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tandrel {

class ModuleBytes {
public:
    static constexpr std::size_t headSize = 4096;
    static constexpr std::size_t windowSize = 4096;

    // A stretch of the module, read with offsets from its own start. sub() hands out
    // a part only when it lies inside, and every read fails outside the region and
    // past the end of the file, so a region may be as a header declares it.
    class Region {
    public:
        std::uint64_t offset() const { return offset_; } // in the file
        std::uint64_t size() const { return size_; }
        bool contains(std::uint64_t at, std::uint64_t n) const { return rangeFits(at, n, size_); }

        // [at, at + n) as a region of its own.
        std::optional<Region> sub(std::uint64_t at, std::uint64_t n) const;
        // From at to the end; nothing when at lies past the end.
        std::optional<Region> from(std::uint64_t at) const;
        // The first n bytes, or all of them when there are fewer.
        Region first(std::uint64_t n) const;

        bool read(std::uint64_t at, void* out, std::size_t n) const;
        std::optional<std::uint8_t> u8(std::uint64_t at) const;
        std::optional<std::uint16_t> u16(std::uint64_t at) const;
        std::optional<std::uint32_t> u32(std::uint64_t at) const;

    private:
        friend class ModuleBytes;
        Region(ModuleBytes& bytes, std::uint64_t offset, std::uint64_t size)
            : bytes_(&bytes), offset_(offset), size_(size)
        {
        }

        ModuleBytes* bytes_;
        std::uint64_t offset_;
        std::uint64_t size_;
    };

    explicit ModuleBytes(const ByteSource& source);
    ModuleBytes(const ModuleBytes&) = delete;
    ModuleBytes& operator=(const ModuleBytes&) = delete;

    std::uint64_t size() const { return size_; }
    Region whole() { return Region(*this, 0, size_); }
    // The range a header gives, whether or not the file still holds all of it.
    Region declared(std::uint64_t offset, std::uint64_t size);

private:
    // Copies n bytes at offset into out; false unless all of them lie in the file and were read.
    bool read(std::uint64_t offset, void* out, std::size_t n);

    const ByteSource& source_;
    std::uint64_t size_;
    std::size_t headFill_ = 0;
    std::uint64_t windowOffset_ = 0;
    std::size_t windowFill_ = 0;
    std::array<std::uint8_t, headSize> head_;
    std::array<std::uint8_t, windowSize> window_;
};

} // namespace tandrel
