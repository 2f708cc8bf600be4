// Any bytes as a version list file: the first line and the entries read from the file are
// those the line-reading rule gives for the bytes in memory, in bounded memory.
#include "core/fs.h"
#include "core/text_file.h"
#include "core/version_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

namespace {

int memoryFile()
{
    static const int fd = ::memfd_create("list", MFD_CLOEXEC);
    return fd;
}

// The rule itself, on the bytes: up to CR or Ctrl+Z; CR and one LF after it consumed.
std::string_view nextLine(std::string_view& rest)
{
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != '\r' && rest[end] != 26)
        ++end;
    const std::string_view line = rest.substr(0, end);
    std::size_t skip = end;
    if (end < rest.size() && rest[end] == '\r') {
        ++skip;
        if (skip < rest.size() && rest[skip] == '\n')
            ++skip;
    }
    rest.remove_prefix(skip);
    return line;
}

bool atEnd(std::string_view rest)
{
    return rest.empty() || rest.front() == 26;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memoryFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0
        || (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::string_view rest(reinterpret_cast<const char*>(data), size);

    const std::string first = tandrel::ReadFirstLine(path, 40);
    if (first != nextLine(rest).substr(0, 40))
        __builtin_trap();

    tandrel::TextFileReader reader(path);
    std::string buffer;
    reader.readLine(buffer);
    const std::size_t bound = tandrel::fs::longestPath();
    while (!reader.atEnd()) {
        if (atEnd(rest))
            __builtin_trap(); // the file has lines the bytes do not
        const std::string_view line = nextLine(rest);
        const tandrel::VersionListEntry entry = tandrel::readVersionListEntry(reader, buffer);
        // Lines whose trimmed name fits the longest path read exactly as the whole line
        // parses; a longer name stands cut, marked with "/" and its hash, its version kept.
        const tandrel::VersionListEntry whole = tandrel::ParseVersionListLine(line);
        if (whole.name.size() <= bound ? entry != whole
                                       : entry.version != whole.version
                    || entry.name.compare(0, bound + 1, whole.name.substr(0, bound) + "/") != 0)
            __builtin_trap();
        if (entry.name.size() > bound + 17 || entry.version.size() > tandrel::maxListedVersionLength)
            __builtin_trap();
    }
    if (!atEnd(rest))
        __builtin_trap(); // the file ended before the bytes
    reader.close();
    return 0;
}
