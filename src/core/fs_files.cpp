// What the file classes do alike on every system; fs_posix.cpp and fs_windows.cpp hold the
// system calls.
#include "core/fs.h"

#include <cstddef>
#include <utility>

namespace tandrel::fs {

namespace {

// What a replacement's writes gather before they go out in one call.
constexpr std::size_t writeBlock = 1 << 16;

} // namespace

LockedInputFile::LockedInputFile(LockedInputFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), size_(other.size_),
      modifiedNanoseconds_(other.modifiedNanoseconds_)
{
    other.fd_ = -1;
}

LockedInputFile& LockedInputFile::operator=(LockedInputFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        size_ = other.size_;
        modifiedNanoseconds_ = other.modifiedNanoseconds_;
        other.fd_ = -1;
    }
    return *this;
}

LockedInputFile::~LockedInputFile()
{
    close();
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

void ReplacementFile::write(std::string_view bytes)
{
    if (inPlace_) {
        // Held back whole, so that the target keeps its old text until the commit.
        buffer_.append(bytes);
        return;
    }
    if (buffer_.size() + bytes.size() > writeBlock)
        flushBuffer();
    if (bytes.size() >= writeBlock)
        writeOut(bytes); // a large piece goes out as it stands, not copied
    else
        buffer_.append(bytes);
}

void ReplacementFile::flushBuffer()
{
    writeOut(buffer_);
    buffer_.clear();
}

} // namespace tandrel::fs
