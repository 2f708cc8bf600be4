#include "core/version/module_bytes.h"

#include <algorithm>
#include <cstring>

namespace tandrel {

ModuleBytes::ModuleBytes(const ByteSource& source) : source_(source), size_(source.size())
{
    headFill_ = source_.readAt(0, head_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(headSize, size_)));
}

bool ModuleBytes::read(std::uint64_t offset, void* out, std::size_t n)
{
    if (!contains(offset, n))
        return false;
    if (n == 0)
        return true;
    if (offset + n <= headFill_) {
        std::memcpy(out, head_.data() + offset, n);
        return true;
    }
    if (offset >= windowOffset_ && offset - windowOffset_ + n <= windowFill_) {
        std::memcpy(out, window_.data() + (offset - windowOffset_), n);
        return true;
    }
    if (n > windowSize)
        return source_.readAt(offset, out, n) == n;
    windowOffset_ = offset;
    windowFill_ = source_.readAt(offset, window_.data(),
                                 static_cast<std::size_t>(std::min<std::uint64_t>(windowSize, size_ - offset)));
    if (windowFill_ < n)
        return false;
    std::memcpy(out, window_.data(), n);
    return true;
}

std::optional<std::uint8_t> ModuleBytes::u8(std::uint64_t offset)
{
    std::uint8_t b[1];
    if (!read(offset, b, 1))
        return std::nullopt;
    return b[0];
}

std::optional<std::uint16_t> ModuleBytes::u16(std::uint64_t offset)
{
    std::uint8_t b[2];
    if (!read(offset, b, 2))
        return std::nullopt;
    return ByteReader(b, 2).u16(0);
}

std::optional<std::uint32_t> ModuleBytes::u32(std::uint64_t offset)
{
    std::uint8_t b[4];
    if (!read(offset, b, 4))
        return std::nullopt;
    return ByteReader(b, 4).u32(0);
}

} // namespace tandrel
