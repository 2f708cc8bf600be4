#include "core/error.h"
#include "core/fs.h"
#include "core/wide_text.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <random>

#include <windows.h>

namespace tandrel::fs {

namespace {

HANDLE handleOf(FileHandle h)
{
    return reinterpret_cast<HANDLE>(h);
}

FileHandle fileHandle(HANDLE h)
{
    return reinterpret_cast<FileHandle>(h);
}

bool isValid(FileHandle h)
{
    return h != -1 && h != 0;
}

void closeHandle(FileHandle& h) noexcept
{
    if (isValid(h))
        ::CloseHandle(handleOf(h));
    h = -1;
}

int lastError()
{
    return static_cast<int>(::GetLastError());
}

std::wstring fullPath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return path;
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n);
    }
}

// The form the system is given: absolute, and "\\?\" in front, so that no path is too
// long and no name is changed on its way (trailing dots and blanks included).
std::wstring systemPath(const std::string& path)
{
    const std::wstring wide = toWide(path);
    if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.empty())
        return wide;
    const std::wstring full = fullPath(wide);
    if (full.rfind(L"\\\\.\\", 0) == 0)
        return full; // a device
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 2 && full[1] == L':')
        return L"\\\\?\\" + full;
    return full;
}

std::int64_t unixSeconds(const FILETIME& time)
{
    const auto ticks =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime);
    constexpr std::int64_t epoch = 116444736000000000; // 1970-01-01 in 100 ns since 1601
    const std::int64_t since = ticks - epoch;
    return since >= 0 ? since / 10000000 : -((-since + 9999999) / 10000000);
}

FileStatus statusOf(DWORD attributes, std::uint64_t size, const FILETIME& written)
{
    FileStatus s;
    s.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    s.isRegular = !s.isDirectory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    s.size = s.isDirectory ? 0 : size;
    s.modifiedSeconds = unixSeconds(written);
    const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(written.dwHighDateTime) << 32
                                                 | written.dwLowDateTime);
    s.modifiedNanoseconds = ticks * 100;
    return s;
}

std::optional<FileStatus> statusOfHandle(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info))
        return std::nullopt;
    FileStatus s = statusOf(info.dwFileAttributes,
                            static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
                            info.ftLastWriteTime);
    if (::GetFileType(h) != FILE_TYPE_DISK)
        s.isRegular = false;
    return s;
}

// Opening with no access asks nothing of the file's sharing and follows links.
std::optional<FileStatus> statusFollowingLinks(const std::wstring& path)
{
    const HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    auto s = statusOfHandle(h);
    ::CloseHandle(h);
    return s;
}

bool isFolderPath(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string withoutLongPrefix(std::wstring path)
{
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        path = L"\\" + path.substr(7);
    else if (path.rfind(L"\\\\?\\", 0) == 0)
        path = path.substr(4);
    return fromWide(path);
}

// Lists folder's entries to each(data) until each returns false; true when the folder
// could be read, err receiving the system's code otherwise.
template <typename Each>
bool forEachEntry(const std::string& folder, int& err, Each each)
{
    WIN32_FIND_DATAW data{};
    const std::wstring pattern = systemPath(joinPath(folder, "*"));
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        err = lastError();
        const std::wstring path = systemPath(folder);
        // A drive's root holds no "." entry: empty, it finds nothing at all.
        if (isFolderPath(path))
            return err == ERROR_FILE_NOT_FOUND;
        // A file where a folder should be is a folder missing from the path, as on POSIX.
        if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            err = ERROR_PATH_NOT_FOUND;
        return false;
    }
    bool more = true;
    do {
        more = each(data);
    } while (more && ::FindNextFileW(find, &data));
    err = more ? lastError() : ERROR_NO_MORE_FILES;
    ::FindClose(find);
    return err == ERROR_NO_MORE_FILES;
}

// The temporaries that exist right now, for removePendingTemporaries, which Windows calls
// on a thread of its own: a lock serves, unlike in a POSIX signal handler.
std::mutex pendingLock;
std::map<int, std::wstring> pendingTemporaries;
int nextPending = 0;

int rememberTemporary(const std::string& path)
{
    const std::lock_guard lock(pendingLock);
    pendingTemporaries[nextPending] = systemPath(path);
    return nextPending++;
}

void forgetTemporary(int& slot) noexcept
{
    if (slot >= 0) {
        const std::lock_guard lock(pendingLock);
        pendingTemporaries.erase(slot);
    }
    slot = -1;
}
constexpr DWORD largestRead = 1u << 30;

} // namespace

std::size_t longestPath()
{
    // 32,767 UTF-16 units, each at most three bytes of UTF-8.
    return 3 * 32767;
}

std::optional<FileStatus> status(const std::string& path)
{
    const std::wstring wide = systemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return statusFollowingLinks(wide);
    return statusOf(data.dwFileAttributes,
                    static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
                    data.ftLastWriteTime);
}

bool isDirectory(const std::string& path)
{
    const auto s = status(path);
    return s && s->isDirectory;
}

std::optional<FileIdentity> identity(const std::string& path)
{
    const HANDLE h =
        ::CreateFileW(systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

std::optional<std::string> notAFileKind(const std::string& path)
{
    const HANDLE h =
        ::CreateFileW(systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const DWORD type = ::GetFileType(h);
    ::CloseHandle(h);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_UNKNOWN)
        return std::nullopt;
    return std::string(type == FILE_TYPE_PIPE ? "Is a FIFO, not a file" : "Is a device, not a file");
}

bool parentExists(const std::string& path)
{
    const std::string folder = folderOf(path);
    return folder.empty() || isDirectory(folder);
}

bool isWritableFolder(const std::string& folder)
{
    // Windows answers for its access lists only when a file is made: one is, and goes at once.
    if (!isDirectory(folder))
        return false;
    std::random_device seed;
    const std::string probe = joinPath(folder, ".tandrel-probe-" + std::to_string(seed()));
    const HANDLE h =
        ::CreateFileW(systemPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(h);
    return true;
}

bool passesEveryPermissionCheck()
{
    // An administrator is bound by the access lists too, and the read-only attribute is kept.
    return false;
}

void makeFolders(const std::string& folder, unsigned)
{
    if (isDirectory(folder))
        return;
    const std::string parent = folderOf(folder);
    if (!parent.empty() && parent != folder)
        makeFolders(parent, 0);
    if (!::CreateDirectoryW(systemPath(folder).c_str(), nullptr)) {
        const int err = lastError();
        if (err == ERROR_ALREADY_EXISTS && isDirectory(folder))
            return;
        // Something else in a folder's place is a folder missing from the path, as on POSIX.
        throw IoError::fromErrno(err == ERROR_ALREADY_EXISTS ? ERROR_PATH_NOT_FOUND : err, folder);
    }
}

ModuleFolders::Held::~Held() = default;

std::optional<ModuleFile> ModuleFolders::open(const std::string& path, int& err)
{
    return ModuleFile::open(path, err);
}

std::optional<ModuleFile> ModuleFile::open(const std::string& path, int& err)
{
    // Sharing everything: the scan holds modules open ahead of the row it shows and must
    // never make another program's open fail, a running program's modules read as any.
    const std::wstring wide = systemPath(path);
    const HANDLE h =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        err = lastError();
        if (err == ERROR_ACCESS_DENIED && isFolderPath(wide))
            err = folderErrorCode;
        return std::nullopt;
    }
    const auto s = statusOfHandle(h);
    if (!s) {
        err = lastError();
        ::CloseHandle(h);
        return std::nullopt;
    }
    err = 0;
    return ModuleFile(fileHandle(h), *s);
}

ModuleFile::ModuleFile(ModuleFile&& other) noexcept : fd_(other.fd_), status_(other.status_)
{
    other.fd_ = -1;
}

ModuleFile& ModuleFile::operator=(ModuleFile&& other) noexcept
{
    if (this != &other) {
        closeHandle(fd_);
        fd_ = other.fd_;
        status_ = other.status_;
        other.fd_ = -1;
    }
    return *this;
}

ModuleFile::~ModuleFile()
{
    closeHandle(fd_);
}

const FileStatus& ModuleFile::status() const
{
    if (!status_)
        status_ = statusNow().value_or(FileStatus{});
    return *status_;
}

std::optional<FileStatus> ModuleFile::statusNow() const
{
    return statusOfHandle(handleOf(fd_));
}

std::size_t ModuleFile::readAt(std::uint64_t offset, void* buffer, std::size_t n) const
{
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < n) {
        const std::uint64_t at = offset + done;
        if (at < offset || at > static_cast<std::uint64_t>(INT64_MAX))
            break;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, largestRead));
        DWORD got = 0;
        if (!::ReadFile(handleOf(fd_), out + done, want, &got, &where) || got == 0)
            break;
        done += got;
    }
    return done;
}

void returnFreedMemory()
{
    // The system's heap gives large free ranges back of its own accord.
}

std::vector<DirEntry> listFolder(const std::string& folder, ListingTyping)
{
    // The search gives every entry's attributes: nothing is left to stat.
    std::vector<DirEntry> entries;
    int err = 0;
    const bool read = forEachEntry(folder, err, [&](const WIN32_FIND_DATAW& data) {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..")
            return true;
        DirEntry entry;
        entry.name = fromWide(name);
        entry.isHidden = (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            entry.isLink = true;
            // A link is what it names, as on POSIX; a dangling one is neither.
            if (const auto s = status(joinPath(folder, entry.name))) {
                entry.isDirectory = s->isDirectory;
                entry.isRegular = s->isRegular;
            }
        } else {
            entry.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            entry.isRegular = !entry.isDirectory && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
        }
        entries.push_back(std::move(entry));
        return true;
    });
    if (!read)
        throw IoError::fromErrno(err, folder);
    return entries;
}

std::string normalFolder(const std::string& folder)
{
    std::wstring full = fullPath(toWide(folder.empty() ? std::string(".") : folder));
    std::string out = withoutLongPrefix(full);
    while (out.size() > rootLength(out) && (out.back() == separator || out.back() == '/'))
        out.pop_back();
    // The drive letter in one case, so that a folder is found on its volume however typed.
    if (out.size() >= 2 && out[1] == ':' && out[0] >= 'a' && out[0] <= 'z')
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

void checkFolderReadable(const std::string& folder)
{
    int err = 0;
    if (!forEachEntry(folder, err, [](const WIN32_FIND_DATAW&) { return false; }))
        throw IoError::fromErrno(err, folder);
}

std::string currentFolder()
{
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    const DWORD n = size == 0 ? 0 : ::GetCurrentDirectoryW(size, path.data());
    if (n == 0 || n >= size)
        throw IoError::fromErrno(lastError(), {});
    path.resize(n);
    return withoutLongPrefix(path);
}

bool setCurrentFolder(const std::string& folder) noexcept
{
    try {
        return ::SetCurrentDirectoryW(toWide(folder).c_str()) != 0;
    } catch (...) {
        return false;
    }
}

namespace {

std::optional<std::wstring> environment(const wchar_t* name)
{
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(name, value.data(), size);
    if (n == 0 || n >= size)
        return std::nullopt;
    value.resize(n);
    return value;
}

} // namespace

std::string homeFolder()
{
    if (const auto profile = environment(L"USERPROFILE")) {
        const std::string home = fromWide(*profile);
        if (rootLength(home) > 0)
            return home;
    }
    if (const auto drive = environment(L"SystemDrive"))
        return fromWide(*drive) + separator;
    return "C:\\";
}

std::string executablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return withoutLongPrefix(path);
        }
        path.resize(path.size() * 2);
    }
}

std::vector<std::string> volumeRoots()
{
    std::vector<std::string> roots;
    wchar_t drives[4 * 26 + 1] = {};
    const DWORD n = ::GetLogicalDriveStringsW(static_cast<DWORD>(std::size(drives)), drives);
    for (const wchar_t* root = drives; n > 0 && n < std::size(drives) && *root; root += wcslen(root) + 1)
        roots.push_back(fromWide(root));
    return roots;
}

std::size_t rootLength(const std::string& path)
{
    const auto isSep = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && isSep(path[2]) ? 3 : 2;
    if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
        // \\server\share\ is the root of a network path.
        std::size_t at = path.find_first_of("\\/", 2);
        if (at == std::string::npos)
            return path.size();
        at = path.find_first_of("\\/", at + 1);
        return at == std::string::npos ? path.size() : at + 1;
    }
    return !path.empty() && isSep(path[0]) ? 1 : 0;
}

std::optional<LocalDate> localDate(std::int64_t secondsSinceEpoch)
{
    constexpr std::int64_t epoch = 11644473600; // 1970-01-01 in seconds since 1601
    if (secondsSinceEpoch < -epoch || secondsSinceEpoch > (INT64_MAX / 10000000) - epoch)
        return std::nullopt;
    const auto ticks = static_cast<std::uint64_t>(secondsSinceEpoch + epoch) * 10000000;
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&time, &utc) || !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return std::nullopt;
    return LocalDate{local.wYear, local.wMonth, local.wDay};
}

namespace {

std::int64_t modifiedTicks(const BY_HANDLE_FILE_INFORMATION& info)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32
                                     | info.ftLastWriteTime.dwLowDateTime);
}

std::uint64_t sizeOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
}

} // namespace

LockedInputFile LockedInputFile::open(const std::string& path)
{
    // Read sharing only: while it is open nobody writes it, and a file another program
    // writes cannot be opened (a sharing violation, "I/O error 32").
    const std::wstring wide = systemPath(path);
    const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const int err = lastError();
        if (err == ERROR_ACCESS_DENIED && isFolderPath(wide))
            throw IoError(folderErrorCode, "Is a folder, not a file");
        throw IoError::fromErrno(err, path);
    }
    LockedInputFile file(fileHandle(h), path);
    const DWORD type = ::GetFileType(h);
    if (type == FILE_TYPE_PIPE)
        throw IoError(ERROR_INVALID_PARAMETER, "Is a FIFO, not a file");
    if (type != FILE_TYPE_DISK)
        throw IoError(ERROR_INVALID_PARAMETER, "Is a device, not a file");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info))
        throw IoError::fromErrno(lastError(), path);
    file.size_ = sizeOf(info);
    file.modifiedNanoseconds_ = modifiedTicks(info) * 100;
    return file;
}

bool LockedInputFile::changedSinceOpen() const
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handleOf(fd_), &info))
        return true;
    return sizeOf(info) != size_ || modifiedTicks(info) * 100 != modifiedNanoseconds_;
}

std::size_t LockedInputFile::read(void* buffer, std::size_t n)
{
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, largestRead));
    if (!::ReadFile(handleOf(fd_), buffer, want, &got, nullptr)) {
        const int err = lastError();
        if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF)
            return 0;
        throw IoError::fromErrno(err, path_);
    }
    return got;
}

void LockedInputFile::close()
{
    closeHandle(fd_);
}

namespace {

// Writers of one file, in every process of the session, take turns from the first open to the
// rename. Holding the old file keeps other writers out only until it is closed for the rename
// (no open file can be renamed over), and in that moment a second writer would read the text
// about to be replaced and later write over the first one's. A writer stuck on a dead share
// holds up the next for a while only: past that, the file's own sharing decides.
constexpr DWORD writerGatePatience = 2000;

FileHandle takeWriterGate(const std::string& path) noexcept
{
    try {
        const std::wstring given = systemPath(path);
        std::wstring full(MAX_PATH, L'\0');
        DWORD n = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n >= full.size()) {
            full.resize(n);
            n = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        }
        if (n == 0 || n >= full.size())
            return -1;
        full.resize(n);
        ::CharLowerBuffW(full.data(), n);
        // An object's name is short: the path's hash stands for it.
        const std::wstring name =
            L"Local\\tandrel-writer-" + std::to_wstring(std::hash<std::wstring>{}(full));
        const HANDLE gate = ::CreateSemaphoreW(nullptr, 1, 1, name.c_str());
        if (!gate)
            return -1;
        if (::WaitForSingleObject(gate, writerGatePatience) != WAIT_OBJECT_0) {
            ::CloseHandle(gate);
            return -1;
        }
        return fileHandle(gate);
    } catch (...) {
        return -1;
    }
}

void releaseWriterGate(FileHandle& gate) noexcept
{
    if (isValid(gate))
        ::ReleaseSemaphore(handleOf(gate), 1, nullptr);
    closeHandle(gate);
}

} // namespace

ReplacementFile::ReplacementFile(const std::string& path) : target_(path), realPath_(path)
{
    try {
        gate_ = takeWriterGate(path);
        // The existing file is opened for writing, never truncated: that checks the
        // read-only attribute, and sharing reading alone keeps every writer out and every
        // reader that will not share with one (Tandrel's own, "I/O error 32").
        const HANDLE existing =
            ::CreateFileW(systemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (existing != INVALID_HANDLE_VALUE) {
            lockFd_ = fileHandle(existing);
            BY_HANDLE_FILE_INFORMATION info{};
            // The attribute refuses an administrator too, as the system itself does.
            if (::GetFileInformationByHandle(existing, &info)
                && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
                throw IoError::fromErrno(ERROR_ACCESS_DENIED, target_);
            if (::GetFileType(existing) != FILE_TYPE_DISK) {
                // A device or a pipe has nothing to lose and must not be renamed over.
                fd_ = lockFd_;
                lockFd_ = -1;
                return;
            }
            // A link keeps its place: the file it names is the one replaced.
            std::wstring real(MAX_PATH, L'\0');
            for (;;) {
                const DWORD n =
                    ::GetFinalPathNameByHandleW(existing, real.data(), static_cast<DWORD>(real.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
                if (n == 0)
                    throw IoError::fromErrno(lastError(), target_);
                if (n < real.size()) {
                    real.resize(n);
                    break;
                }
                real.resize(n);
            }
            realPath_ = withoutLongPrefix(real);
        } else if (const int err = lastError(); err != ERROR_FILE_NOT_FOUND) {
            throw IoError::fromErrno(err, target_);
        }

        const std::string folder = folderOf(normalFolder(realPath_));
        std::random_device seed;
        for (;;) {
            const std::string name = joinPath(folder, ".tandrel-" + std::to_string(seed()));
            // Sharing deletion alone, so that the handler of Ctrl+C can remove it while it is open.
            const HANDLE temp = ::CreateFileW(systemPath(name).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (temp != INVALID_HANDLE_VALUE) {
                fd_ = fileHandle(temp);
                tempPath_ = name;
                pendingSlot_ = rememberTemporary(name);
                break;
            }
            const int err = lastError();
            if (err == ERROR_ACCESS_DENIED && isValid(lockFd_)) {
                // A folder the user may not add to, around a file the user may write: written
                // in place at the commit, as a save without the temporary would be.
                fd_ = lockFd_;
                lockFd_ = -1;
                inPlace_ = true;
                return;
            }
            if (err != ERROR_FILE_EXISTS)
                throw IoError::fromErrno(err, realPath_);
        }
    } catch (...) {
        discard();
        throw;
    }
}

void ReplacementFile::writeOut(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, largestRead));
        DWORD wrote = 0;
        if (!::WriteFile(handleOf(fd_), bytes.data() + done, want, &wrote, nullptr))
            throw IoError::fromErrno(lastError(), target_);
        done += wrote;
    }
}

void ReplacementFile::commit()
{
    if (inPlace_) {
        LARGE_INTEGER start{};
        if (!::SetFilePointerEx(handleOf(fd_), start, nullptr, FILE_BEGIN) || !::SetEndOfFile(handleOf(fd_)))
            throw IoError::fromErrno(lastError(), target_);
    }
    flushBuffer();
    if ((!tempPath_.empty() || inPlace_) && !::FlushFileBuffers(handleOf(fd_)))
        throw IoError::fromErrno(lastError(), target_);
    if (!::CloseHandle(handleOf(fd_))) {
        fd_ = -1;
        throw IoError::fromErrno(lastError(), target_);
    }
    fd_ = -1;
    if (!tempPath_.empty()) {
        // No file that is open can be renamed over, not even by the one who holds it.
        closeHandle(lockFd_);
        if (!::MoveFileExW(systemPath(tempPath_).c_str(), systemPath(realPath_).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw IoError::fromErrno(lastError(), target_);
        forgetTemporary(pendingSlot_);
        tempPath_.clear();
        removeStaleTemporaries(folderOf(normalFolder(realPath_)));
    }
    discard();
}

void ReplacementFile::discard() noexcept
{
    closeHandle(fd_);
    if (!tempPath_.empty()) {
        try {
            ::DeleteFileW(systemPath(tempPath_).c_str());
        } catch (...) {
        }
        forgetTemporary(pendingSlot_);
    }
    tempPath_.clear();
    closeHandle(lockFd_);
    releaseWriterGate(gate_);
}

namespace {

// The names the writer gives: the prefix and a decimal number.
bool isTemporaryName(std::wstring_view name)
{
    constexpr std::wstring_view prefix = L".tandrel-";
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 10 || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

} // namespace

void removeStaleTemporaries(const std::string& folder, std::int64_t olderThan) noexcept
{
    try {
        WIN32_FIND_DATAW data{};
        const HANDLE find = ::FindFirstFileW(systemPath(joinPath(folder, ".tandrel-*")).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return;
        FILETIME nowTime{};
        ::GetSystemTimeAsFileTime(&nowTime);
        const std::int64_t now = unixSeconds(nowTime);
        do {
            const DWORD notPlain =
                FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
            if (!isTemporaryName(data.cFileName) || (data.dwFileAttributes & notPlain) != 0
                || now - unixSeconds(data.ftLastWriteTime) < olderThan)
                continue;
            // Shared with nobody: the open fails while its writer still holds it.
            const std::string path = joinPath(folder, fromWide(data.cFileName));
            const HANDLE h = ::CreateFileW(systemPath(path).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (h == INVALID_HANDLE_VALUE)
                continue;
            FILE_DISPOSITION_INFO dispose{};
            dispose.DeleteFile = TRUE;
            ::SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose);
            ::CloseHandle(h);
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    } catch (...) {
    }
}

void removePendingTemporaries() noexcept
{
    const std::lock_guard lock(pendingLock);
    for (const auto& [slot, path] : pendingTemporaries)
        ::DeleteFileW(path.c_str());
}

void replaceFile(const std::string& path, const std::string& bytes)
{
    ReplacementFile file(path);
    file.write(bytes);
    file.commit();
}

bool heldByAnotherWriter(int code)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

bool namesNoEntry(int code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

} // namespace tandrel::fs
