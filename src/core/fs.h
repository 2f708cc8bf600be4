// The few file-system operations Tandrel needs. fs_posix.cpp holds every POSIX call,
// fs_windows.cpp the same functions from the Win32 API. Error codes are the system's
// own: errno on POSIX, the Win32 code on Windows (folderErrorCode stands for a folder on both).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandrel::fs {

#ifdef _WIN32
inline constexpr char separator = '\\';
// Windows takes "/" as well; Tandrel writes "\\".
inline constexpr const char* separators = "\\/";
using FileHandle = std::intptr_t; // a HANDLE; INVALID_HANDLE_VALUE is -1
#else
inline constexpr char separator = '/';
inline constexpr const char* separators = "/";
using FileHandle = int;
#endif

struct FileStatus {
    bool isDirectory = false;
    bool isRegular = false;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0; // since the epoch, UTC
    std::int64_t modifiedNanoseconds = 0; // the same time finer, to tell a file changed within a second
};

// The longest path the system takes, in bytes.
std::size_t longestPath();

// Follows symbolic links; nothing when the path names no entry.
std::optional<FileStatus> status(const std::string& path);
bool isDirectory(const std::string& path);
// What path names when that is neither a regular file nor a folder, worded as
// LockedInputFile's error for it ("Is a FIFO, not a file"); nothing for a file, a folder or
// a path that names nothing.
std::optional<std::string> notAFileKind(const std::string& path);

// The device and file number of what path names (links followed): two paths with one
// identity reach one folder, as through a bind mount. Nothing when the system does not say.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identity(const std::string& path);
// Whether the folder part of path exists (the current folder when there is none).
bool parentExists(const std::string& path);
// Whether this process may make files in folder (false for a read-only mount).
bool isWritableFolder(const std::string& folder);
// Whether the file permissions do not bind this process, as for root.
bool passesEveryPermissionCheck();
// Makes folder and whichever of its parents are missing, each with mode (less the umask).
// Throws IoError when one cannot be made or exists as something else.
void makeFolders(const std::string& folder, unsigned mode = 0777);

// A module opened read-only for positioned reads, without any lock. What the system says of
// it is asked for only when status() is first called (at the open on Windows): a module whose
// version is found never needs its size or date, and a folder fails its first read. Closed
// when destroyed. One thread at a time.
class ModuleFile {
public:
    // Opens without blocking, so that a FIFO cannot hang the caller. Nothing on failure, err
    // receiving errno (folderErrorCode for a folder where the system will not open one).
    // Whatever else opens, a folder, a FIFO or a device too, is returned: status() tells
    // whether it is a regular file.
    static std::optional<ModuleFile> open(const std::string& path, int& err);

    ModuleFile(ModuleFile&& other) noexcept;
    ModuleFile& operator=(ModuleFile&& other) noexcept;
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;
    ~ModuleFile();

    // Asked once; a file the system says nothing of counts as no regular file, of size 0.
    const FileStatus& status() const;
    std::uint64_t size() const { return status().size; }
    // What the system says now, asked again; nothing when it says nothing.
    std::optional<FileStatus> statusNow() const;
    // Reads up to n bytes at offset; returns the count read (short at the end, 0 on error).
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const;

private:
    friend class ModuleFolders;
    explicit ModuleFile(FileHandle fd) : fd_(fd) {}
    ModuleFile(FileHandle fd, const FileStatus& status) : fd_(fd), status_(status) {}
#ifndef _WIN32
    // name under the folder open as folder, or AT_FDCWD.
    static std::optional<ModuleFile> openAt(FileHandle folder, const char* name, int& err);
#endif
    FileHandle fd_ = -1;
    mutable std::optional<FileStatus> status_;
};

// The folders of one reading's modules, held open while it lasts, so that a module is opened
// by its name under its folder: the system then looks up that one name, not the whole path.
// A folder is held from its second module on, one at a time, so that a tree of small folders
// costs no more opens than before. Opens as ModuleFile::open does, errors and all; Windows
// opens every path whole. Safe on several threads at once.
class ModuleFolders {
public:
    ModuleFolders() = default;
    ModuleFolders(const ModuleFolders&) = delete;
    ModuleFolders& operator=(const ModuleFolders&) = delete;

    std::optional<ModuleFile> open(const std::string& path, int& err);

private:
    struct Held {
        Held(std::string f, FileHandle h, bool t) : folder(std::move(f)), fd(h), tried(t) {}
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held();
        std::string folder;
        FileHandle fd = -1; // -1 while the folder has had one module, or would not open
        bool tried = false; // whether its opening was tried
    };
    std::mutex mutex_;
    std::shared_ptr<const Held> held_;
};

// A file opened for sequential reading under a shared advisory lock, so that a copy
// of Tandrel writing it makes the open fail instead of handing out half a list.
// Closed when destroyed.
class LockedInputFile {
public:
    // Throws IoError; a file another copy holds for writing gives the lock's errno.
    // Only a regular file opens: a folder, FIFO, device or socket is an error that
    // names its kind. Reads stay non-blocking, so that a file of the kernel's that
    // waits for data (such as /proc/kmsg) fails instead of hanging the caller.
    static LockedInputFile open(const std::string& path);

    LockedInputFile(LockedInputFile&& other) noexcept;
    LockedInputFile& operator=(LockedInputFile&& other) noexcept;
    LockedInputFile(const LockedInputFile&) = delete;
    LockedInputFile& operator=(const LockedInputFile&) = delete;
    ~LockedInputFile();

    // Reads up to n bytes; 0 only at the end. Throws IoError.
    std::size_t read(void* buffer, std::size_t n);
    // The size when the file was opened.
    std::uint64_t size() const { return size_; }
    // Whether the file's size or time of change differs from when it was opened.
    bool changedSinceOpen() const;
    void close();

private:
    LockedInputFile(FileHandle fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    FileHandle fd_ = -1;
    std::string path_;
    std::uint64_t size_ = 0;
    std::int64_t modifiedNanoseconds_ = 0;
};

// Replaces a whole file without ever leaving it half written: the bytes go to a
// temporary file beside the target, which is renamed over it by commit() once
// everything is on disk. Destroyed without a commit, it removes the temporary and
// the target stays as it was. A symbolic link keeps its place and the file it
// names is replaced; the replaced file's permission bits are kept. While it
// lives it holds an exclusive lock on an existing target. An existing target the
// user may write, in a folder that takes no temporary, is rewritten in place by
// commit() instead: a save that fails part-way there leaves it cut short.
class ReplacementFile {
public:
    // Throws IoError: "Invalid filename" for a missing folder, "File access denied"
    // for a target without any write permission bit (root included) or a new file
    // in a folder that takes no temporary.
    explicit ReplacementFile(const std::string& path);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Buffered; throws IoError when a write fails.
    void write(std::string_view bytes);
    // Writes out the buffer, syncs, closes and renames; throws IoError and leaves
    // the target untouched when any of that fails.
    void commit();

private:
    void flushBuffer();
    void writeOut(std::string_view bytes);
    void discard() noexcept;

    std::string target_; // the path as given, for error messages
    std::string realPath_; // the file a link names, which is what gets replaced
    std::string tempPath_; // empty when writing straight into a device or pipe
    int pendingSlot_ = -1; // its record for removePendingTemporaries
    FileHandle fd_ = -1; // where the bytes go
    FileHandle lockFd_ = -1; // the existing target, held under the exclusive lock
    bool inPlace_ = false; // the folder takes no temporary: the target itself is rewritten
#ifdef _WIN32
    FileHandle gate_ = -1; // the turn among writers of this file, held until the rename
#endif
    std::string buffer_;
};

// How long a ReplacementFile's temporary must have stood unchanged before a later save in its
// folder takes it for one a killed program left.
inline constexpr std::int64_t staleTemporarySeconds = 24 * 60 * 60;

// Removes from folder the temporaries of ReplacementFiles that are no longer written: only
// a regular file named as ReplacementFile names them, unchanged for at least olderThan
// seconds, that no program holds (its writer locks it while it lives) and, on POSIX, owned
// by this user. Anything else is left alone; errors are ignored. A commit calls it.
void removeStaleTemporaries(const std::string& folder,
                            std::int64_t olderThan = staleTemporarySeconds) noexcept;

// Removes the temporaries of every ReplacementFile alive. Async-signal-safe: for a handler of
// a signal that ends the program, which would otherwise leave them beside their targets.
void removePendingTemporaries() noexcept;

// The whole file replaced by bytes, as ReplacementFile does it. Throws IoError.
void replaceFile(const std::string& path, const std::string& bytes);
// Whether an IoError's code says another writer holds the file ReplacementFile would replace.
bool heldByAnotherWriter(int code);
// Whether an open's error code says the path names no entry (its folder missing too).
bool namesNoEntry(int code);

struct DirEntry {
    std::string name;
    bool isDirectory = false; // what a link names counts, as for isRegular
    bool isRegular = false;
    bool isLink = false; // a symbolic link, whatever it names
    // A leading "." on POSIX, the hidden or system attribute on Windows.
    bool isHidden = false;
};

// How the entries whose type the listing does not give are stat'ed: one after another while
// that is quick, by many threads at once where it is slow; or by many threads from the first.
enum class ListingTyping { adaptive, parallel };

// The entries of a folder, "." and ".." left out, in no particular order.
// Throws IoError when the folder cannot be read.
std::vector<DirEntry> listFolder(const std::string& folder, ListingTyping typing = ListingTyping::adaptive);
// Gives the memory freed so far back to the system where the allocator would keep it: a
// large listing's sort leaves its blocks free between the names, which nothing else fills.
void returnFreedMemory();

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
// The same from a mount table in the kernel's form (/proc/self/mounts): "/" first, then the
// mount point of each device file once, its octal escapes (\040 for a blank) decoded.
std::vector<std::string> parseMountPoints(std::istream& mounts);

// The length of the root a path starts with (/ on POSIX; C:\ or \\server\share\ on
// Windows); 0 for a relative path.
std::size_t rootLength(const std::string& path);
// Folder + name, with one separator unless the folder already ends in one.
std::string joinPath(const std::string& folder, const std::string& name);
// Folder + a path under it written with "/", as lists name a module in a subfolder, in this
// system's separators.
std::string joinRelative(const std::string& folder, std::string relative);
// The same into path, whose storage is reused.
void joinRelativeInto(std::string& path, const std::string& folder, const std::string& relative);
// The text after the last separator.
std::string lastComponent(const std::string& path);
// The root of folder, then each folder below it down to folder itself: "/usr/lib" gives "/",
// "/usr", "/usr/lib"; "C:\Windows" gives "C:\", "C:\Windows" on Windows.
std::vector<std::string> folderChain(const std::string& folder);
// The same with the root's length and the separators given, for either system's form.
std::vector<std::string> folderChain(const std::string& folder, std::size_t root, std::string_view splitAt);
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
