// Any bytes as a saved list: read as a CSV list or as a baseline, or refused with an
// IoError, in bounded memory; what comes out keeps the bounds a row has.
#include "core/error.h"
#include "core/fs.h"
#include "core/saved_list.h"
#include "core/version_list.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int fd = ::memfd_create("list", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0
        || (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::size_t longestName = tandrel::fs::longestPath() + 1;
    std::size_t rows = 0;
    try {
        const auto head = tandrel::readSavedList(path, [&](std::string& name, std::string& version, auto*) {
            if (name.size() > longestName || version.size() > tandrel::maxListedVersionLength)
                __builtin_trap();
            ++rows;
            return true;
        });
        if (head.description.size() > 4 * tandrel::maxDescriptionLength && !head.baseline)
            __builtin_trap();
    } catch (const tandrel::IoError&) {
    }
    // A row takes at least a line end or a few bytes of JSON.
    if (rows > size)
        __builtin_trap();
    return 0;
}
