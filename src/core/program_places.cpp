/*
 * Works out where settings, version lists and help belong, keeping the gathering of facts apart
 * from the decision. findProgramPlaces wraps the process environment in a lookup, probePlaceFacts
 * fills the facts from the file system and lets probeUserFolders add the user's folders, and
 * decidePlaces computes paths from those facts alone. The paths returned need not exist.
 */
#include "core/program_places.h"

#include "core/fs.h"

#include <cstdlib>
#include <sstream>

namespace tandrel {

namespace {

const char* const installedName = "tandrel";

bool isAbsolute(const std::string& path)
{
    return fs::rootLength(path) > 0;
}

// The value of a shell assignment as user-dirs.dirs writes it: quoted, backslash escapes,
// "$HOME" only at the start. Nothing when it is anything else.
std::optional<std::string> userDirValue(const std::string& quoted, const std::string& home)
{
    if (quoted.size() < 2 || quoted.front() != '"')
        return std::nullopt;
    std::string value;
    std::size_t i = 1;
    for (; i < quoted.size() && quoted[i] != '"'; ++i) {
        // Drops the backslash and takes the next character as it is, so an escaped quote does not
        // end the value.
        if (quoted[i] == '\\' && i + 1 < quoted.size())
            ++i;
        value += quoted[i];
    }
    // The closing quote must be the last character. This refuses a missing one, where i reaches
    // the size, and text after it: "/a" followed by x stops at 3 while the last index is higher.
    if (i != quoted.size() - 1)
        return std::nullopt;
    const std::string homeWord = "$HOME";
    // The name must end there or go on with a slash: with home /home/u, "$HOME/Docs" gives
    // /home/u/Docs, while "$HOMEwork" is not taken for the variable.
    if (value.starts_with(homeWord) && (value.size() == homeWord.size() || value[homeWord.size()] == '/'))
        return home + value.substr(homeWord.size());
    if (isAbsolute(value))
        return value;
    return std::nullopt;
}

// An assignment that userDirValue refuses is passed over, so an earlier usable one stands.
std::optional<std::string> documentsFromUserDirs(const PlaceFacts& facts)
{
    std::optional<std::string> found;
    std::istringstream lines(facts.userDirs);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(lines, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        auto value = line.substr(start + key.size());
        // For a value of blanks alone the search gives npos, and npos + 1 is 0, so everything is
        // erased and the empty rest is refused.
        value.erase(value.find_last_not_of(" \t\r") + 1);
        // The last assignment wins, as when the shell reads the file.
        if (auto folder = userDirValue(value, facts.home))
            found = std::move(folder);
    }
    return found;
}

} // namespace

std::string configFolder(const PlaceFacts& facts)
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    return isAbsolute(facts.configHome) ? facts.configHome : fs::joinPath(facts.home, ".config");
}

std::string documentsFolder(const PlaceFacts& facts)
{
    if (facts.knownFolders)
        return facts.knownFolders->documents;
    if (isAbsolute(facts.documentsVariable))
        return facts.documentsVariable;
    if (auto folder = documentsFromUserDirs(facts))
        return *folder;
    return fs::joinPath(facts.home, "Documents");
}

std::string installedHelpFile(const std::string& executablePath)
{
    // Relative to the executable, so that an installed tree can be moved as a whole.
    const std::string prefix = fs::folderOf(fs::folderOf(executablePath));
    // For /opt/t/bin/app the prefix is /opt/t and the result /opt/t/share/tandrel/app.hlp.
    return fs::joinPath(fs::joinPath(fs::joinPath(prefix, "share"), installedName),
                        fs::lastComponent(fs::withExtension(executablePath, ".hlp")));
}

ProgramPlaces decidePlaces(const PlaceFacts& facts)
{
    ProgramPlaces places;
    places.helpFile = facts.helpInData && !facts.helpBeside ? installedHelpFile(facts.executablePath)
                                                            : fs::withExtension(facts.executablePath, ".hlp");

    const bool installedTree = facts.helpInData && !facts.helpBeside;
    // A settings file beside the program decides first, so it keeps the program portable even for
    // root in an installed tree or in a folder that cannot be written.
    if (facts.settingsBeside || (facts.folderWritable && !(facts.writesAnywhere && installedTree))) {
        places.mode = PlacesMode::portable;
        places.settingsFile = fs::withExtension(facts.executablePath, ".INI");
        places.listFolder = fs::folderOf(facts.executablePath);
        return places;
    }
    places.mode = PlacesMode::installed;
    const std::string settingsFolder = facts.knownFolders
        ? fs::joinPath(facts.knownFolders->roamingAppData, "Tandrel")
        : fs::joinPath(configFolder(facts), installedName);
    places.settingsFile = fs::joinPath(settingsFolder, "tandrel.INI");
    places.listFolder = fs::joinPath(documentsFolder(facts), "Tandrel");
    return places;
}

PlaceFacts probePlaceFacts(const std::string& executablePath, const EnvironmentLookup& env)
{
    PlaceFacts facts;
    facts.executablePath = executablePath;
    std::string folder = fs::folderOf(executablePath);
    // A bare program name has no folder part; the current folder is then the one to test.
    if (folder.empty())
        folder = ".";
    facts.folderWritable = fs::isWritableFolder(folder);
    facts.writesAnywhere = fs::passesEveryPermissionCheck();
    const auto settings = fs::status(fs::withExtension(executablePath, ".INI"));
    // A failed status and a folder of that name both count as no settings file; the help files
    // below are judged alike.
    facts.settingsBeside = settings && settings->isRegular;
    const auto help = fs::status(fs::withExtension(executablePath, ".hlp"));
    facts.helpBeside = help && help->isRegular;
    const auto installedHelp = fs::status(installedHelpFile(executablePath));
    facts.helpInData = installedHelp && installedHelp->isRegular;

    probeUserFolders(facts, env);
    return facts;
}

ProgramPlaces findProgramPlaces(const std::string& executablePath)
{
    return decidePlaces(
        probePlaceFacts(executablePath, [](const std::string& name) -> std::optional<std::string> {
            // A variable set to nothing gives an empty string, an unset one nothing. The value is
            // copied at once, as the environment owns the characters.
            if (const char* value = std::getenv(name.c_str()))
                return std::string(value);
            return std::nullopt;
        }));
}

} // namespace tandrel
