// The desktop's folders of the user, as the base directory rules and user-dirs.dirs give them.
#include "core/fs.h"
#include "core/program_places.h"

#include <exception>

namespace tandrel {

namespace {

std::string readWholeFile(const std::string& path)
{
    const auto status = fs::status(path);
    if (!status || !status->isRegular)
        return {};
    try {
        auto file = fs::LockedInputFile::open(path);
        std::string text;
        char buffer[4096];
        while (const std::size_t n = file.read(buffer, sizeof buffer))
            text.append(buffer, n);
        return text;
    } catch (const std::exception&) {
        // An unreadable user-dirs.dirs is as good as none: the documents folder falls back.
        return {};
    }
}

} // namespace

void probeUserFolders(PlaceFacts& facts, const EnvironmentLookup& env)
{
    const auto home = env("HOME");
    facts.home = home && fs::rootLength(*home) > 0 ? *home : fs::homeFolder();
    facts.configHome = env("XDG_CONFIG_HOME").value_or("");
    facts.documentsVariable = env("XDG_DOCUMENTS_DIR").value_or("");
    facts.userDirs = readWholeFile(fs::joinPath(configFolder(facts), "user-dirs.dirs"));
}

} // namespace tandrel
