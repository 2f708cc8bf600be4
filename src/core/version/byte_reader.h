// Bounds-checked little-endian reads over bytes in memory, and the source of a module's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tandrel {

// Whether [offset, offset + n) lies in [0, size). The check subtracts and never adds,
// so no offset or length read from a file can make it wrap.
constexpr bool rangeFits(std::uint64_t offset, std::uint64_t n, std::uint64_t size)
{
    return offset <= size && n <= size - offset;
}

// A view of bytes in which every read is checked; offsets are 64-bit so that a
// file's offset plus size cannot wrap before the check.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t size() const { return size_; }
    bool contains(std::uint64_t offset, std::uint64_t n) const { return rangeFits(offset, n, size_); }

    std::optional<std::uint8_t> u8(std::uint64_t offset) const
    {
        if (!contains(offset, 1))
            return std::nullopt;
        return data_[offset];
    }
    std::optional<std::uint16_t> u16(std::uint64_t offset) const
    {
        if (!contains(offset, 2))
            return std::nullopt;
        return static_cast<std::uint16_t>(data_[offset] | data_[offset + 1] << 8);
    }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const
    {
        if (!contains(offset, 4))
            return std::nullopt;
        return static_cast<std::uint32_t>(data_[offset]) | static_cast<std::uint32_t>(data_[offset + 1]) << 8
            | static_cast<std::uint32_t>(data_[offset + 2]) << 16
            | static_cast<std::uint32_t>(data_[offset + 3]) << 24;
    }

    // The bytes [offset, offset + n) as a reader of their own.
    std::optional<ByteReader> sub(std::uint64_t offset, std::uint64_t n) const
    {
        if (!contains(offset, n))
            return std::nullopt;
        return ByteReader(data_ + offset, static_cast<std::size_t>(n));
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Where a module's bytes come from: a file, or memory for the fuzzer and the tests.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads up to n bytes at offset; returns the count read.
    virtual std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(size)
    {
    }

    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const override
    {
        if (offset >= size_)
            return 0;
        const std::size_t count = n < size_ - offset ? n : static_cast<std::size_t>(size_ - offset);
        if (count > 0)
            std::memcpy(buffer, data_ + offset, count);
        return count;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

} // namespace tandrel
