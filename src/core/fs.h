// The few file-system operations Tandrel needs. fs_posix.cpp holds every POSIX call;
// a Windows build supplies the same functions from the Win32 API.
#pragma once

#include <cstddef>
#include <cstdint>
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
bool isDirectory(const std::string& path);
// Whether the folder part of path exists (the current folder when there is none).
bool parentExists(const std::string& path);

// A file opened read-only for positioned reads, with what the system said of it
// when it was opened. Closed when destroyed.
class ReadOnlyFile {
public:
    // Opens without blocking, so that a FIFO cannot hang the caller. Nothing on
    // failure, err receiving errno, EISDIR for a folder. Whatever else opens, a FIFO
    // or a device too, is returned: status() tells whether it is a regular file.
    static std::optional<ReadOnlyFile> open(const std::string& path, int& err);

    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    const FileStatus& status() const { return status_; }
    std::uint64_t size() const { return status_.size; }
    // Reads up to n bytes at offset; returns the count read (short at the end, 0 on error).
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const;

private:
    ReadOnlyFile(int fd, const FileStatus& status) : fd_(fd), status_(status) {}
    int fd_ = -1;
    FileStatus status_;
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

// The process's current folder. Throws IoError when the system cannot tell it, as when
// the folder has been deleted.
std::string currentFolder();
// Makes folder the process's current folder; false when it cannot be entered.
bool setCurrentFolder(const std::string& folder) noexcept;
// The user's home folder: HOME when it is an absolute path, else the user's account entry,
// else the root.
std::string homeFolder();
std::string executablePath();

// Root folders of the mounted volumes, "/" first.
std::vector<std::string> volumeRoots();

// Folder + name, with one separator unless the folder already ends in one.
std::string joinPath(const std::string& folder, const std::string& name);
// The text after the last separator.
std::string lastComponent(const std::string& path);
// The folder part of a path: the text before its last separator, the root for a file in
// the root; empty when the path has no separator.
std::string folderOf(const std::string& path);
// The path with the text from the last "." after its last separator replaced by extension
// (which brings its own "."), or extension appended when the name has no ".".
std::string withExtension(const std::string& path, const std::string& extension);

struct LocalDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
// The calendar date of a time stamp in the local time zone; nothing when it is out of range.
std::optional<LocalDate> localDate(std::int64_t secondsSinceEpoch);

} // namespace tandrel::fs
