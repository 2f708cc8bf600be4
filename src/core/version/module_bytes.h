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

    explicit ModuleBytes(const ByteSource& source);
    ModuleBytes(const ModuleBytes&) = delete;
    ModuleBytes& operator=(const ModuleBytes&) = delete;

    std::uint64_t size() const { return size_; }
    bool contains(std::uint64_t offset, std::uint64_t n) const
    {
        return offset <= size_ && n <= size_ - offset;
    }

    // Copies n bytes at offset into out; false unless all of them lie in the file and were read.
    bool read(std::uint64_t offset, void* out, std::size_t n);

    std::optional<std::uint8_t> u8(std::uint64_t offset);
    std::optional<std::uint16_t> u16(std::uint64_t offset);
    std::optional<std::uint32_t> u32(std::uint64_t offset);

private:
    const ByteSource& source_;
    std::uint64_t size_;
    std::size_t headFill_ = 0;
    std::uint64_t windowOffset_ = 0;
    std::size_t windowFill_ = 0;
    std::array<std::uint8_t, headSize> head_;
    std::array<std::uint8_t, windowSize> window_;
};

} // namespace tandrel
