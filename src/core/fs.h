// The few file-system operations Tandrel needs. fs_posix.cpp holds every POSIX call;
// a Windows build supplies the same functions from the Win32 API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tandrel::fs {

inline constexpr char separator = '/';

struct FileStatus {
    bool isDirectory = false;
    bool isRegular = false;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0; // since the epoch, UTC
};

// Follows symbolic links; nothing when the path names no entry.
std::optional<FileStatus> status(const std::string& path);
bool isRegularFile(const std::string& path);
bool isDirectory(const std::string& path);
// Whether the folder part of path exists (the current folder when there is none).
bool parentExists(const std::string& path);

// A file opened read-only for positioned reads. Closed when destroyed.
class ReadOnlyFile {
public:
    // Nothing on failure; err receives errno.
    static std::optional<ReadOnlyFile> open(const std::string& path, int& err);

    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    std::uint64_t size() const { return size_; }
    // Reads up to n bytes at offset; returns the count read (short at the end, 0 on error).
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const;

private:
    ReadOnlyFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

struct DirEntry {
    std::string name;
    bool isDirectory = false;
    bool isRegular = false;
};

// The entries of a folder, "." and ".." left out, in no particular order.
// Throws IoError when the folder cannot be read.
std::vector<DirEntry> listFolder(const std::string& folder);

// The absolute form of a folder with symbolic links kept as the user typed them,
// "." and ".." resolved, no trailing separator except at the root.
std::string normalFolder(const std::string& folder);
// Throws IoError unless folder names a folder that can be listed.
void checkFolderReadable(const std::string& folder);

std::string currentFolder();
std::string executablePath();

// Root folders of the mounted volumes, "/" first.
std::vector<std::string> volumeRoots();
// The same from a mount table in the kernel's form (/proc/self/mounts): "/" first, then the
// mount point of each device file once, its octal escapes (\040 for a blank) decoded.
std::vector<std::string> parseMountPoints(std::istream& mounts);

// Folder + name, with one separator unless the folder already ends in one.
std::string joinPath(const std::string& folder, const std::string& name);
// The text after the last separator.
std::string lastComponent(const std::string& path);

struct LocalDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
// The calendar date of a time stamp in the local time zone; nothing when it is out of range.
std::optional<LocalDate> localDate(std::int64_t secondsSinceEpoch);

} // namespace tandrel::fs
