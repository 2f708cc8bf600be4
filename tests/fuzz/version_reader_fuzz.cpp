// Any bytes through the version reader: it must neither crash, hang, nor read outside them.
// Each input is read from memory, and once more the way the scan reads a file, from one whose
// size claims more than the input holds: its last four bytes, times 4 KiB, of holes that
// read as zeros the way a sparse file's do. A size taken on trust then shows as an
// allocation past the fuzzer's malloc limit.
#include "core/version/version_reader.h"
#include "core/version_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// One file in memory for the whole run, rewritten for each input.
int memoryFile()
{
    static const int fd = ::memfd_create("module", MFD_CLOEXEC);
    return fd;
}

std::uint64_t claimedExtra(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint8_t* tail = data + size - 4;
    std::uint32_t units = 0;
    for (int i = 3; i >= 0; --i)
        units = units << 8 | tail[i];
    return std::uint64_t{units} * 4096;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tandrel::MemorySource source(data, size);
    // Two user languages, so that both ends of the language choice are walked.
    const auto us = tandrel::readModuleVersion(source, 0x0409);
    const auto german = tandrel::readModuleVersion(source, 0x0407);
    if (!us && us.reason.empty())
        __builtin_trap(); // a lookup without a version always says why
    (void)german;

    const int fd = memoryFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)
        || ::ftruncate(fd, static_cast<off_t>(size + claimedExtra(data, size))) != 0)
        return 0;
    const auto fromFile =
        tandrel::moduleText("/proc/self/fd/" + std::to_string(fd), 0x0409,
                            [](const tandrel::fs::LocalDate&) { return std::string("date"); });
    const std::string expected = us ? tandrel::formatVersion(*us) : "date";
    if (claimedExtra(data, size) == 0 && fromFile.text != expected)
        __builtin_trap(); // the file holds the same bytes as the memory
    return 0;
}
