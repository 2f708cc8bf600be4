// What the file classes do alike on every system; fs_posix.cpp and fs_windows.cpp hold the
// system calls.
#include "core/fs.h"

#include <utility>

namespace tandrel::fs {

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

} // namespace tandrel::fs
