#include "core/error.h"
#include "core/fs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandrel::fs {

namespace {

FileStatus statusOf(const struct stat& st)
{
    FileStatus s;
    s.isDirectory = S_ISDIR(st.st_mode);
    s.isRegular = S_ISREG(st.st_mode);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modifiedSeconds = static_cast<std::int64_t>(st.st_mtime);
    s.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return s;
}

} // namespace

std::size_t longestPath()
{
    return PATH_MAX;
}

std::optional<FileStatus> status(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return statusOf(st);
}

bool isDirectory(const std::string& path)
{
    const auto s = status(path);
    return s && s->isDirectory;
}

std::optional<FileIdentity> identity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool parentExists(const std::string& path)
{
    const std::string folder = folderOf(path);
    return folder.empty() || isDirectory(folder);
}

bool isWritableFolder(const std::string& folder)
{
    // The effective ids decide, as they do when the file is made.
    return isDirectory(folder) && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool passesEveryPermissionCheck()
{
    return ::geteuid() == 0;
}

void makeFolders(const std::string& folder, unsigned mode)
{
    if (isDirectory(folder))
        return;
    const std::string parent = folderOf(folder);
    if (!parent.empty() && parent != folder)
        makeFolders(parent, mode);
    if (::mkdir(folder.c_str(), static_cast<mode_t>(mode)) != 0 && !(errno == EEXIST && isDirectory(folder)))
        throw IoError::fromErrno(errno == EEXIST ? ENOTDIR : errno, folder);
}

namespace {
// O_PATH where the system has it: the folder need not be readable, only searchable, as for a
// whole path.
#ifdef O_PATH
constexpr int folderHandleFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folderHandleFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
} // namespace

std::optional<ModuleFile> ModuleFile::open(const std::string& path, int& err)
{
    return openAt(AT_FDCWD, path.c_str(), err);
}

std::optional<ModuleFile> ModuleFile::openAt(int folder, const char* name, int& err)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        err = errno;
        return std::nullopt;
    }
    err = 0;
    return ModuleFile(fd);
}

const FileStatus& ModuleFile::status() const
{
    if (!status_)
        status_ = statusNow().value_or(FileStatus{});
    return *status_;
}

std::optional<FileStatus> ModuleFile::statusNow() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return std::nullopt;
    return statusOf(st);
}

ModuleFolders::Held::~Held()
{
    if (fd >= 0)
        ::close(fd);
}

std::optional<ModuleFile> ModuleFolders::open(const std::string& path, int& err)
{
    const std::size_t slash = path.rfind('/');
    // Opened whole: a name in the current folder, which is one name already; one ending in
    // "/"; one too long for the system, which says so only of the whole path.
    if (slash == std::string::npos || slash + 1 == path.size() || path.size() >= PATH_MAX)
        return ModuleFile::open(path, err);
    const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
    std::shared_ptr<const Held> held;
    {
        const std::lock_guard lock(mutex_);
        held = held_;
    }
    if (!held || held->folder != folder) {
        auto seen = std::make_shared<const Held>(std::string(folder), -1, false);
        {
            const std::lock_guard lock(mutex_);
            held_ = std::move(seen);
        }
        return ModuleFile::open(path, err);
    }
    if (!held->tried) {
        // A folder that will not open is left to the whole path, whose error is the one to give.
        auto opened =
            std::make_shared<const Held>(held->folder, ::open(held->folder.c_str(), folderHandleFlags), true);
        {
            const std::lock_guard lock(mutex_);
            if (held_ == held)
                held_ = opened;
        }
        held = std::move(opened);
    }
    if (held->fd < 0)
        return ModuleFile::open(path, err);
    return ModuleFile::openAt(held->fd, path.c_str() + slash + 1, err);
}

ModuleFile::ModuleFile(ModuleFile&& other) noexcept : fd_(other.fd_), status_(other.status_)
{
    other.fd_ = -1;
}

ModuleFile& ModuleFile::operator=(ModuleFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        status_ = other.status_;
        other.fd_ = -1;
    }
    return *this;
}

ModuleFile::~ModuleFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t ModuleFile::readAt(std::uint64_t offset, void* buffer, std::size_t n) const
{
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

namespace {

// What the entry's own stat says of its type; a link is told by a second one, that follows it.
void typeEntry(int folderFd, DirEntry& entry, bool knownLink)
{
    struct stat st {};
    if (!knownLink) {
        if (::fstatat(folderFd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        if (!S_ISLNK(st.st_mode)) {
            entry.isRegular = S_ISREG(st.st_mode);
            entry.isDirectory = S_ISDIR(st.st_mode);
            return;
        }
    }
    entry.isLink = true;
    if (::fstatat(folderFd, entry.name.c_str(), &st, 0) == 0) {
        entry.isRegular = S_ISREG(st.st_mode);
        entry.isDirectory = S_ISDIR(st.st_mode);
    }
}

struct Untyped {
    std::size_t entry;
    bool link;
};

// A network or FUSE mount may give no type at all and take milliseconds a stat: one after
// another, a thousand entries would take seconds. A local disk answers in microseconds,
// where threads would cost more than they save.
void typeEntries(int folderFd, std::vector<DirEntry>& entries, const std::vector<Untyped>& untyped,
                 ListingTyping typing)
{
    constexpr auto slowStat = std::chrono::microseconds(500);
    constexpr std::size_t mostThreads = 64;
    std::size_t k = 0;
    if (typing == ListingTyping::adaptive) {
        while (k < untyped.size()) {
            const auto begin = std::chrono::steady_clock::now();
            typeEntry(folderFd, entries[untyped[k].entry], untyped[k].link);
            ++k;
            if (std::chrono::steady_clock::now() - begin > slowStat)
                break;
        }
    }
    if (k == untyped.size())
        return;
    std::atomic<std::size_t> next{k};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < untyped.size();)
            typeEntry(folderFd, entries[untyped[i].entry], untyped[i].link);
    };
    std::vector<std::thread> threads;
    const std::size_t wanted = std::min(untyped.size() - k, mostThreads) - 1;
    try {
        for (std::size_t t = 0; t < wanted; ++t)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those there are, and this one, do the rest.
    }
    work();
    for (auto& thread : threads)
        thread.join();
}

} // namespace

std::vector<DirEntry> listFolder(const std::string& folder, ListingTyping typing)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        throw IoError::fromErrno(errno, folder);
    std::vector<DirEntry> entries;
    std::vector<Untyped> untyped;
    while (const dirent* e = ::readdir(dir.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        DirEntry entry;
        // Made at its length: assigned into an empty string, a name of 16 bytes or more
        // would get room for twice the 15 it had, a third of a million names' memory again.
        entry.name = std::string(e->d_name);
        entry.isHidden = entry.name[0] == '.';
        // d_type is a hint only; links and unknown types need a stat.
        if (e->d_type == DT_REG)
            entry.isRegular = true;
        else if (e->d_type == DT_DIR)
            entry.isDirectory = true;
        else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN)
            untyped.push_back({entries.size(), e->d_type == DT_LNK});
        entries.push_back(std::move(entry));
    }
    typeEntries(::dirfd(dir.get()), entries, untyped, typing);
    return entries;
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

std::string normalFolder(const std::string& folder)
{
    std::string path = folder;
    if (path.empty() || path[0] != separator)
        path = joinPath(currentFolder(), path);
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, separator)) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const auto& p : parts)
        out += separator + p;
    return out.empty() ? std::string(1, separator) : out;
}

void checkFolderReadable(const std::string& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        throw IoError::fromErrno(errno, folder);
}

std::string currentFolder()
{
    // Sized by the system, so a path longer than PATH_MAX is still told as it is.
    std::unique_ptr<char, void (*)(void*)> path(::getcwd(nullptr, 0), std::free);
    if (!path)
        throw IoError::fromErrno(errno, {});
    return path.get();
}

bool setCurrentFolder(const std::string& folder) noexcept
{
    return ::chdir(folder.c_str()) == 0;
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == separator)
        return home;
    std::vector<char> buf(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == separator)
        return found->pw_dir;
    return std::string(1, separator);
}

std::string executablePath()
{
    std::string buf(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

std::vector<std::string> volumeRoots()
{
    std::ifstream mounts("/proc/self/mounts");
    return parseMountPoints(mounts);
}

std::size_t rootLength(const std::string& path)
{
    return !path.empty() && path[0] == separator ? 1 : 0;
}

std::optional<LocalDate> localDate(std::int64_t secondsSinceEpoch)
{
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr)
        return std::nullopt;
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

} // namespace tandrel::fs

namespace tandrel::fs {

namespace {

// The file that path names once every symbolic link on its end is followed; a
// missing file (a new one, or the end of a dangling link) ends the walk.
std::string resolveLinks(const std::string& path)
{
    std::string real = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(real.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return real;
        if (hops == 40)
            throw IoError::fromErrno(ELOOP, path);
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(real.c_str(), target.data(), target.size());
        if (n < 0)
            throw IoError::fromErrno(errno, path);
        target.resize(static_cast<std::size_t>(n));
        const std::string folder = folderOf(real);
        real =
            (target.empty() || target[0] == separator || folder.empty()) ? target : joinPath(folder, target);
    }
}

void clearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// The temporaries that exist right now, for removePendingTemporaries: a signal handler reads
// them without a lock, so a slot is claimed, its path written, and only then marked ready.
struct PendingTemporary {
    enum State { free, claimed, ready };
    std::atomic<int> state{free};
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
PendingTemporary pendingTemporaries[16];

int rememberTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(pendingTemporaries)); ++i) {
        PendingTemporary& slot = pendingTemporaries[i];
        int expected = PendingTemporary::free;
        if (!slot.state.compare_exchange_strong(expected, PendingTemporary::claimed))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(PendingTemporary::ready);
        return i;
    }
    return -1;
}

void forgetTemporary(int& slot) noexcept
{
    if (slot >= 0)
        pendingTemporaries[slot].state.store(PendingTemporary::free);
    slot = -1;
}

// Holds back the signals that end a program, so that a temporary and its record come and go
// together.
class TerminationHeld {
public:
    TerminationHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~TerminationHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    TerminationHeld(const TerminationHeld&) = delete;
    TerminationHeld& operator=(const TerminationHeld&) = delete;

private:
    sigset_t old_;
};

std::int64_t modifiedNanoseconds(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

IoError notAFile(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return {folderErrorCode, "Is a folder, not a file"};
    if (S_ISFIFO(st.st_mode))
        return {EINVAL, "Is a FIFO, not a file"};
    if (S_ISSOCK(st.st_mode))
        return {EINVAL, "Is a socket, not a file"};
    return {EINVAL, "Is a device, not a file"};
}

} // namespace

std::optional<std::string> notAFileKind(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return std::nullopt;
    return std::string(notAFile(st).what());
}

LockedInputFile LockedInputFile::open(const std::string& path)
{
    // Non-blocking so that opening a FIFO cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        // A socket does not open at all; it is named as the other kinds are.
        struct stat st {};
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            throw notAFile(st);
        throw IoError::fromErrno(err, path);
    }
    LockedInputFile file(fd, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw IoError::fromErrno(errno, path);
    if (!S_ISREG(st.st_mode))
        throw notAFile(st);
    // Sharing between copies of Tandrel: a writer holds the file exclusively.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        throw IoError::fromErrno(errno, path);
    file.size_ = static_cast<std::uint64_t>(st.st_size);
    file.modifiedNanoseconds_ = modifiedNanoseconds(st);
    return file;
}

bool LockedInputFile::changedSinceOpen() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return true;
    return static_cast<std::uint64_t>(st.st_size) != size_ || modifiedNanoseconds(st) != modifiedNanoseconds_;
}

std::size_t LockedInputFile::read(void* buffer, std::size_t n)
{
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, n);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw IoError::fromErrno(errno, path_);
    }
}

void LockedInputFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

ReplacementFile::ReplacementFile(const std::string& path) : target_(path), realPath_(resolveLinks(path))
{
    try {
        // The existing file is opened for writing, never truncated: that is the
        // permission check rename() would skip, and the descriptor carries the lock.
        struct stat st {};
        bool exists = false;
        const int fd = ::open(realPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd >= 0) {
            lockFd_ = fd;
            if (::fstat(fd, &st) != 0)
                throw IoError::fromErrno(errno, target_);
            if (!S_ISREG(st.st_mode)) {
                // A device or a pipe has nothing to lose and must not be renamed over.
                clearNonBlocking(fd);
                fd_ = fd;
                lockFd_ = -1;
                return;
            }
            // No write bit at all is the read-only attribute, which root obeys too.
            if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
                throw IoError::fromErrno(EACCES, target_);
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                throw IoError::fromErrno(errno, target_);
            exists = true;
        } else if (errno != ENOENT) {
            throw IoError::fromErrno(errno, target_);
        }

        const std::string folder = folderOf(realPath_);
        std::string name = (folder.empty() ? std::string() : joinPath(folder, "")) + ".tandrel-XXXXXX";
        int temp = -1;
        {
            const TerminationHeld held;
            temp = ::mkostemp(name.data(), O_CLOEXEC);
            if (temp >= 0) {
                pendingSlot_ = rememberTemporary(name);
                // Tells a later save in this folder that the temporary is still being written.
                ::flock(temp, LOCK_EX | LOCK_NB);
            }
        }
        if (temp < 0 && exists && (errno == EACCES || errno == EPERM)) {
            // A folder the user may not add to, around a file the user may write: written in
            // place at the commit, as a save without the temporary would be.
            fd_ = lockFd_;
            lockFd_ = -1;
            inPlace_ = true;
            return;
        }
        if (temp < 0)
            throw IoError::fromErrno(errno, realPath_);
        fd_ = temp;
        tempPath_ = name;

        mode_t mode = 0;
        if (exists) {
            if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
                // Only root may hand the file back to its owner; anyone else keeps it.
                [[maybe_unused]] const int ignored = ::fchown(temp, st.st_uid, st.st_gid);
            }
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(temp, mode) != 0)
            throw IoError::fromErrno(errno, target_);
    } catch (...) {
        discard();
        throw;
    }
}

void ReplacementFile::writeOut(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw IoError::fromErrno(errno, target_);
        }
        done += static_cast<std::size_t>(n);
    }
}

void ReplacementFile::commit()
{
    if (inPlace_ && ::ftruncate(fd_, 0) != 0)
        throw IoError::fromErrno(errno, target_);
    flushBuffer();
    if ((!tempPath_.empty() || inPlace_) && ::fsync(fd_) != 0)
        throw IoError::fromErrno(errno, target_);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throw IoError::fromErrno(errno, target_);
    if (!tempPath_.empty()) {
        {
            const TerminationHeld held;
            if (::rename(tempPath_.c_str(), realPath_.c_str()) != 0)
                throw IoError::fromErrno(errno, target_);
            forgetTemporary(pendingSlot_);
        }
        tempPath_.clear();
        // The new entry outlives a crash only once its folder is on disk too.
        const std::string folder = folderOf(realPath_);
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        removeStaleTemporaries(folder);
    }
    discard();
}

void ReplacementFile::discard() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) {
        const TerminationHeld held;
        ::unlink(tempPath_.c_str());
        forgetTemporary(pendingSlot_);
    }
    tempPath_.clear();
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
}

namespace {

// mkostemp's names: the prefix and six letters or digits.
bool isTemporaryName(std::string_view name)
{
    constexpr std::string_view prefix = ".tandrel-";
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

} // namespace

void removeStaleTemporaries(const std::string& folder, std::int64_t olderThan) noexcept
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr));
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st {};
        struct stat named {};
        // The lock is taken last, and the name checked to still be this file while it is held.
        const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1
            && st.st_uid == ::geteuid() && now - static_cast<std::int64_t>(st.st_mtime) >= olderThan
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev
            && named.st_ino == st.st_ino;
        if (stale)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void removePendingTemporaries() noexcept
{
    for (PendingTemporary& slot : pendingTemporaries)
        if (slot.state.load() == PendingTemporary::ready)
            ::unlink(slot.path);
}

void replaceFile(const std::string& path, const std::string& bytes)
{
    ReplacementFile file(path);
    file.write(bytes);
    file.commit();
}

bool heldByAnotherWriter(int code)
{
    return code == EWOULDBLOCK || code == EAGAIN;
}

bool namesNoEntry(int code)
{
    return code == ENOENT || code == ENOTDIR;
}

} // namespace tandrel::fs
