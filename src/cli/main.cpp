// tandrel-cli: the scan's per-file texts on the command line.
#include "core/fs.h"
#include "core/read_ahead.h"
#include "core/version_text.h"
#include "platform/short_date.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* usage =
    "Usage: tandrel-cli version PATH...\n"
    "\n"
    "Prints one line PATH<TAB>TEXT for each file, TEXT being what the Version column\n"
    "shows for it: the fixed file version of a PE, NE or LE module as four numbers,\n"
    "else the date of the file's last change in the short date format of the locale.\n"
    "A path that does not exist or names a folder is reported on standard error and\n"
    "makes the exit status 2.\n";

int runVersion(int count, char** paths)
{
    const std::uint16_t language = tandrel::userLanguageId();
    struct Line {
        const char* error = nullptr;
        std::string text;
    };
    // Read ahead on a few threads, printed in the order given.
    tandrel::ReadAhead<Line> ahead(std::vector<std::string>(paths, paths + count), [language](const std::string& path) {
        const auto entry = tandrel::fs::status(path);
        if (!entry || entry->isDirectory)
            return Line{entry ? "is a folder, not a file" : "no such file", {}};
        return Line{nullptr, tandrel::versionText(path, language, tandrel::shortDateText)};
    });
    int status = 0;
    for (int i = 0; i < count; ++i) {
        const Line line = ahead.next();
        if (line.error) {
            std::fprintf(stderr, "tandrel-cli: %s: %s\n", paths[i], line.error);
            status = 2;
            continue;
        }
        std::printf("%s\t%s\n", paths[i], line.text.c_str());
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "version") == 0)
        return runVersion(argc - 2, argv + 2);
    std::fputs(usage, stderr);
    return 2;
}
