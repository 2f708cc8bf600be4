#include "core/error.h"
#include "core/fs.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandrel::fs {

std::optional<FileStatus> status(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileStatus s;
    s.isDirectory = S_ISDIR(st.st_mode);
    s.isRegular = S_ISREG(st.st_mode);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modifiedSeconds = static_cast<std::int64_t>(st.st_mtime);
    return s;
}

bool isRegularFile(const std::string& path)
{
    const auto s = status(path);
    return s && s->isRegular;
}

bool isDirectory(const std::string& path)
{
    const auto s = status(path);
    return s && s->isDirectory;
}

bool parentExists(const std::string& path)
{
    const auto cut = path.find_last_of(separator);
    if (cut == std::string::npos)
        return true;
    return isDirectory(cut == 0 ? std::string(1, separator) : path.substr(0, cut));
}

std::optional<ReadOnlyFile> ReadOnlyFile::open(const std::string& path, int& err)
{
    // Non-blocking so that a FIFO named like a module cannot hang the scan.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        return std::nullopt;
    }
    err = 0;
    return ReadOnlyFile(fd, static_cast<std::uint64_t>(st.st_size));
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_), size_(other.size_)
{
    other.fd_ = -1;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t ReadOnlyFile::readAt(std::uint64_t offset, void* buffer, std::size_t n) const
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

std::vector<DirEntry> listFolder(const std::string& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        throw IoError::fromErrno(errno, folder);
    std::vector<DirEntry> entries;
    while (const dirent* e = ::readdir(dir.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        DirEntry entry;
        entry.name = e->d_name;
        // d_type is a hint only; links and unknown types need a stat.
        if (e->d_type == DT_REG) {
            entry.isRegular = true;
        } else if (e->d_type == DT_DIR) {
            entry.isDirectory = true;
        } else if (const auto s = status(joinPath(folder, entry.name))) {
            entry.isRegular = s->isRegular;
            entry.isDirectory = s->isDirectory;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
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
    std::string buf(PATH_MAX, '\0');
    if (::getcwd(buf.data(), buf.size()) == nullptr)
        return std::string(1, separator);
    buf.resize(std::strlen(buf.c_str()));
    return buf;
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

std::vector<std::string> parseMountPoints(std::istream& mounts)
{
    std::vector<std::string> roots{std::string(1, separator)};
    std::string device, mountPoint, type, rest;
    while (mounts >> device >> mountPoint >> type && std::getline(mounts, rest)) {
        // Kernel and virtual file systems are no volumes a user keeps modules on.
        if (device.empty() || device[0] != separator || mountPoint == "/")
            continue;
        std::string decoded;
        for (std::size_t i = 0; i < mountPoint.size(); ++i) {
            if (mountPoint[i] == '\\' && i + 3 < mountPoint.size()) {
                decoded += static_cast<char>(std::stoi(mountPoint.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                decoded += mountPoint[i];
            }
        }
        bool known = false;
        for (const auto& r : roots)
            known = known || r == decoded;
        if (!known)
            roots.push_back(decoded);
    }
    return roots;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == separator)
        return folder + name;
    return folder + separator + name;
}

std::string lastComponent(const std::string& path)
{
    const auto cut = path.find_last_of(separator);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::optional<LocalDate> localDate(std::int64_t secondsSinceEpoch)
{
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm {};
    if (::localtime_r(&t, &tm) == nullptr)
        return std::nullopt;
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

} // namespace tandrel::fs
