// Where the program keeps its settings, its version lists and finds its help: in its own folder
// when it runs from one the user may write (portable), in the user's own folders otherwise.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tandrel {

enum class PlacesMode { portable, installed };

// What the decision looks at; probePlaceFacts gathers it from the system.
struct PlaceFacts {
    std::string executablePath;
    bool folderWritable = false; // the executable's folder
    bool writesAnywhere = false; // the process passes every permission check (root)
    bool settingsBeside = false; // its settings file already lies beside it
    bool helpBeside = false;
    bool helpInData = false; // in ../share/tandrel relative to the executable's folder
    // The desktop's folders, on POSIX.
    std::string home;
    std::string configHome; // XDG_CONFIG_HOME; empty when unset
    std::string documentsVariable; // XDG_DOCUMENTS_DIR; empty when unset
    std::string userDirs; // the text of the config folder's user-dirs.dirs; empty when none
    // The user's folders as Windows names them; where given, they replace the desktop's.
    struct KnownFolders {
        std::string roamingAppData;
        std::string documents;
    };
    std::optional<KnownFolders> knownFolders;
};

struct ProgramPlaces {
    PlacesMode mode = PlacesMode::portable;
    std::string settingsFile;
    // Where the list dialogs start and where the save proposal counts; in installed mode it
    // may not exist yet and is made on the first save.
    std::string listFolder;
    std::string helpFile;
};

// Decided from the facts alone: portable when the executable's folder is writable or already
// holds its settings file. For root every folder is writable, so there an installed tree
// (the help in its data folder) counts as installed, and nothing is written into it. The help file is the one
// beside the program, else the installed data folder's, else the name beside the program, so that its absence
// is reported there. Installed, the settings go to the config folder's tandrel/ (Windows' roaming
// application data's Tandrel\) and the lists to the documents folder's Tandrel.
ProgramPlaces decidePlaces(const PlaceFacts& facts);

// The user's documents folder: Windows' Documents, else XDG_DOCUMENTS_DIR, else the
// user-dirs.dirs entry, else ~/Documents. Only absolute paths and "$HOME/..." count, as for
// the desktop's own tools.
std::string documentsFolder(const PlaceFacts& facts);
// The desktop's config folder: an absolute XDG_CONFIG_HOME, else ~/.config.
std::string configFolder(const PlaceFacts& facts);

// The environment variable's value; nothing when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;

// Looks at the file system through fs and at the environment through env.
PlaceFacts probePlaceFacts(const std::string& executablePath, const EnvironmentLookup& env);
// The user's folders of the facts, as this system tells them: HOME, the XDG variables and
// user-dirs.dirs on POSIX; the known folders on Windows.
void probeUserFolders(PlaceFacts& facts, const EnvironmentLookup& env);

// <prefix>/share/tandrel/<name>.hlp for an executable <prefix>/<bin>/<name>.
std::string installedHelpFile(const std::string& executablePath);

// The places for the running program, from its executable path and the process's environment.
ProgramPlaces findProgramPlaces(const std::string& executablePath);

} // namespace tandrel
