#include "core/save_name.h"

#include "core/error.h"
#include "core/fs.h"
#include "core/text.h"

#include <cstdio>
#include <unordered_set>

namespace tandrel {

namespace {
constexpr std::size_t maxBaseLength = 255;

std::string numbered(const std::string& base, int n, std::string_view extension)
{
    char digits[12]; // room for any int, though n is 0 to 99
    std::snprintf(digits, sizeof digits, "%.2d", n);
    return base + digits + std::string(extension);
}
} // namespace

std::string proposeSaveName(const std::string& scannedFolder, const std::string& exeFolder,
                            std::string_view extension)
{
    const std::string base = fs::lastComponent(scannedFolder).substr(0, maxBaseLength);
    // Any letter case takes a number, so that an earlier list is never proposed again
    // and silently replaced, on a file system that tells cases apart as well.
    std::unordered_set<std::string> taken;
    try {
        for (const auto& entry : fs::listFolder(exeFolder))
            if (!entry.isDirectory)
                taken.insert(lowerAscii(entry.name));
    } catch (const IoError&) {
        // A folder that cannot be listed holds no file to avoid.
    }
    for (int n = 0; n < 100; ++n) {
        std::string name = numbered(base, n, extension);
        if (!taken.count(lowerAscii(name)))
            return name;
    }
    return numbered(base, 0, extension);
}

std::string firstSaveName(const std::string& scannedFolder, std::string_view extension)
{
    return numbered(fs::lastComponent(scannedFolder).substr(0, maxBaseLength), 0, extension);
}

} // namespace tandrel
