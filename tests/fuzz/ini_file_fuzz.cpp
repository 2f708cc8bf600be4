// Any bytes as a settings file: a key written is read back as written, another key written
// after it leaves it so, and the first key of another section stays as it was.
#include "core/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Creates one private folder on the first call and returns the same path from then on, so all
// inputs reuse a single file. An empty TMPDIR counts as unset.
const std::string& settingsPath()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tandrel-ini-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // buffer.
        if (::mkdtemp(folder.data()) == nullptr)
            std::abort();
        return folder + "/tandrel.INI";
    }();
    // Registered after path is built, so the handler runs before path is destroyed. The file goes
    // first because rmdir only removes an empty folder.
    static const bool cleaned = std::atexit([] {
                                    ::unlink(settingsPath().c_str());
                                    ::rmdir(settingsPath().substr(0, settingsPath().rfind('/')).c_str());
                                })
        == 0;
    (void)cleaned;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = settingsPath();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    // A short write is no finding about the settings code, so that input is skipped.
    const bool written = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!written)
        return 0;

    tandrel::IniFile ini(path);
    // Read before the writes below, as the value they must leave alone.
    const std::string other = ini.readString("History", "0", "?");
    (void)ini.readInteger("Window", "Top", 0);
    ini.writeInteger("Window", "Top", 7);
    if (ini.readInteger("Window", "Top", -1) != 7)
        __builtin_trap();
    ini.writeString("Window", "Left", "-3");
    if (ini.readInteger("Window", "Top", -1) != 7 || ini.readString("Window", "Left", "?") != "-3")
        __builtin_trap();
    if (ini.readString("History", "0", "?") != other)
        __builtin_trap();
    return 0;
}
