// Any bytes as a module's content: the file's hash is that of its bytes hashed in one
// piece, whatever the file's size beside the hashing block.
#include "core/file_hash.h"
#include "core/fs.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int fd = ::memfd_create("module", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0
        || (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        return 0;
    int err = 0;
    auto file = tandrel::fs::ModuleFile::open("/proc/self/fd/" + std::to_string(fd), err);
    if (!file)
        return 0;
    const auto hashed = tandrel::fileSha256(*file);
    // The reference: the bytes split at a point the input chooses.
    tandrel::Sha256 whole;
    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    whole.update(data, split);
    whole.update(data + split, size - split);
    if (!hashed || *hashed != tandrel::hexDigest(whole.finish()))
        __builtin_trap();
    return 0;
}
