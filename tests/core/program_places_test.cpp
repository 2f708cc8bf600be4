/*
 * Checks where the program keeps its settings, lists and help. The work has two stages: a probe
 * gathers facts from the disk and the environment, and a decision turns those facts into paths.
 * Most tests fill in the facts by hand and check the decision alone, so they need no real folders;
 * the fixture's tests run the probe on a temporary tree. The last test covers the making of nested
 * folders.
 */
#include "core/error.h"
#include "core/fs.h"
#include "core/program_places.h"
#include "support/expect_error.h"
#include "support/native_path.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on.
#define SKIP_ON_WINDOWS() GTEST_SKIP() << "the places follow the Linux desktop's folders, for the window only"
#else
// A void expression keeps the macro followed by a semicolon a valid statement here too.
#define SKIP_ON_WINDOWS() static_cast<void>(0)
#endif

namespace tandrel {
namespace {

// Starts from a fixed home, so that no result depends on who runs the test. Facts not set here
// keep their defaults until a test sets the ones it varies.
PlaceFacts factsFor(const std::string& exe, bool writable, bool settingsBeside)
{
    PlaceFacts facts;
    facts.executablePath = exe;
    facts.folderWritable = writable;
    facts.settingsBeside = settingsBeside;
    facts.home = "/home/ann";
    return facts;
}

// The same facts on either system, in its own form of path.
TEST(ProgramPlaces, AWritableFolderOrOneWithSettingsKeepsEverythingBesideTheProgram)
{
    // Either flag alone is enough for portable. Only with both false are the user's folders used:
    // the known folders when they are present, otherwise those under the home.
    const struct {
        bool writable;
        bool settingsBeside;
        bool knownFolders;
        PlacesMode mode;
        const char* settingsFile;
        const char* listFolder;
    } cases[] = {
        {true, false, false, PlacesMode::portable, "/opt/t/bin/tandrel.INI", "/opt/t/bin"},
        // a read-only folder whose settings file was put there
        {false, true, false, PlacesMode::portable, "/opt/t/bin/tandrel.INI", "/opt/t/bin"},
        {true, true, false, PlacesMode::portable, "/opt/t/bin/tandrel.INI", "/opt/t/bin"},
        // Windows' own folders serve only a program that cannot keep its files beside it
        {true, false, true, PlacesMode::portable, "/opt/t/bin/tandrel.INI", "/opt/t/bin"},
        {false, true, true, PlacesMode::portable, "/opt/t/bin/tandrel.INI", "/opt/t/bin"},
        {false, false, false, PlacesMode::installed, "/home/ann/.config/tandrel/tandrel.INI",
         "/home/ann/Documents/Tandrel"},
        {false, false, true, PlacesMode::installed, "/Users/ann/AppData/Roaming/Tandrel/tandrel.INI",
         "/Users/ann/Docs/Tandrel"},
    };
    for (const auto& c : cases) {
        PlaceFacts facts = factsFor(test::nativePath("/opt/t/bin/tandrel"), c.writable, c.settingsBeside);
        facts.home = test::nativePath("/home/ann");
        // The home stays set as well, so the last row also shows that known folders win over it.
        if (c.knownFolders)
            facts.knownFolders = {test::nativePath("/Users/ann/AppData/Roaming"),
                                  test::nativePath("/Users/ann/Docs")};
        const ProgramPlaces places = decidePlaces(facts);
        // The flags print as digits: 001 means not writable, no settings beside, known folders
        // given.
        EXPECT_EQ(places.mode, c.mode) << c.writable << c.settingsBeside << c.knownFolders;
        EXPECT_EQ(places.settingsFile, test::nativePath(c.settingsFile)) << c.writable << c.settingsBeside;
        EXPECT_EQ(places.listFolder, test::nativePath(c.listFolder)) << c.writable << c.settingsBeside;
    }
}

TEST(ProgramPlaces, ForRootAnInstalledTreeIsInstalledThoughItsFolderIsWritable)
{
    // Installed needs all four at once: the user writes anywhere, help is in the data folder, and
    // neither help nor settings lie beside the program. Each later row changes just one of them
    // from the first row, and that is enough to make it portable.
    const struct {
        bool writesAnywhere;
        bool helpBeside;
        bool helpInData;
        bool settingsBeside;
        PlacesMode mode;
    } cases[] = {
        {true, false, true, false, PlacesMode::installed}, // root starting a package's program
        {true, false, true, true, PlacesMode::portable}, // its settings were put beside it
        {true, true, true, false, PlacesMode::portable}, // a portable folder with its own help
        {true, false, false, false, PlacesMode::portable}, // a build folder
        {false, false, true, false, PlacesMode::portable}, // a user's own install into ~/.local
    };
    for (const auto& c : cases) {
        // The folder is writable in every row, so an installed result can't come from the ordinary
        // rule.
        PlaceFacts facts = factsFor("/usr/bin/tandrel", true, c.settingsBeside);
        facts.writesAnywhere = c.writesAnywhere;
        facts.helpBeside = c.helpBeside;
        facts.helpInData = c.helpInData;
        EXPECT_EQ(decidePlaces(facts).mode, c.mode)
            << c.writesAnywhere << c.helpBeside << c.helpInData << c.settingsBeside;
    }
}

TEST(ProgramPlaces, InstalledSettingsFollowAnAbsoluteConfigHomeOnly)
{
    SKIP_ON_WINDOWS();
    const struct {
        const char* configHome;
        const char* settingsFile;
    } cases[] = {
        {"", "/home/ann/.config/tandrel/tandrel.INI"},
        {"/var/cfg", "/var/cfg/tandrel/tandrel.INI"},
        {"cfg", "/home/ann/.config/tandrel/tandrel.INI"}, // relative: ignored
    };
    for (const auto& c : cases) {
        // Not writable and without settings beside it, the program counts as installed, the mode
        // in which the settings path depends on the configuration home.
        PlaceFacts facts = factsFor("/usr/bin/tandrel", false, false);
        facts.configHome = c.configHome;
        EXPECT_EQ(decidePlaces(facts).settingsFile, c.settingsFile) << c.configHome;
    }
}

TEST(ProgramPlaces, DocumentsComeFromTheVariableThenUserDirsThenHome)
{
    SKIP_ON_WINDOWS();
    // The value must be quoted and absolute, or start with $HOME as a whole word, so "$HOMEX/A" is
    // refused. Blanks around the assignment and a carriage return are allowed, other text after
    // the closing quote is not. Backslash escapes are undone and the last valid assignment wins: A
    // then B gives B. Whatever is refused falls back to Documents in the home.
    const struct {
        const char* variable;
        const char* userDirs;
        const char* documents;
    } cases[] = {
        {"", "", "/home/ann/Documents"},
        {"/data/docs", "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n", "/data/docs"},
        {"docs", "", "/home/ann/Documents"}, // a relative variable counts for nothing
        {"", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n",
         "/home/ann/Papiere"},
        {"", "  XDG_DOCUMENTS_DIR=\"/srv/Docs\"  \r\n", "/srv/Docs"},
        {"", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "/home/ann/My \"Docs\""},
        {"", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/ann"}, // the desktop's way to switch it off
        {"", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "/home/ann/B"},
        {"", "XDG_DOCUMENTS_DIR=\"$HOMEX/A\"\n", "/home/ann/Documents"},
        {"", "XDG_DOCUMENTS_DIR=\"rel/A\"\n", "/home/ann/Documents"},
        {"", "XDG_DOCUMENTS_DIR=$HOME/A\n", "/home/ann/Documents"}, // unquoted: not the file's form
        {"", "XDG_DOCUMENTS_DIR=\"$HOME/A\" extra\n", "/home/ann/Documents"},
        {"", "#XDG_DOCUMENTS_DIR=\"$HOME/A\"\n", "/home/ann/Documents"},
    };
    for (const auto& c : cases) {
        PlaceFacts facts = factsFor("/usr/bin/tandrel", false, false);
        facts.documentsVariable = c.variable;
        facts.userDirs = c.userDirs;
        EXPECT_EQ(documentsFolder(facts), c.documents) << c.variable << " | " << c.userDirs;
        // The list folder is checked too, so that the decision and documentsFolder can't come to
        // disagree.
        EXPECT_EQ(decidePlaces(facts).listFolder, std::string(c.documents) + "/Tandrel");
    }
}

TEST(ProgramPlaces, HelpIsBesideTheProgramOrInItsInstalledDataFolder)
{
    SKIP_ON_WINDOWS();
    // The data folder is share/tandrel next to the program's own folder: /opt/t/bin goes up to
    // /opt/t and gives /opt/t/share/tandrel. A program in the root has no folder above it and
    // stays there, giving /share/tandrel. Help beside the program wins when both exist.
    const struct {
        const char* exe;
        bool helpBeside;
        bool helpInData;
        const char* helpFile;
    } cases[] = {
        {"/opt/t/bin/tandrel", true, true, "/opt/t/bin/tandrel.hlp"},
        {"/opt/t/bin/tandrel", false, true, "/opt/t/share/tandrel/tandrel.hlp"},
        {"/usr/bin/tandrel", false, true, "/usr/share/tandrel/tandrel.hlp"},
        {"/usr/bin/tandrel.exe", false, true, "/usr/share/tandrel/tandrel.hlp"},
        {"/tandrel", false, true, "/share/tandrel/tandrel.hlp"},
        {"/opt/t/bin/tandrel", false, false, "/opt/t/bin/tandrel.hlp"}, // neither: missing beside it
    };
    for (const auto& c : cases) {
        // The help path has to be the same whether or not the program can write its folder.
        for (const bool writable : {true, false}) {
            PlaceFacts facts = factsFor(c.exe, writable, false);
            facts.helpBeside = c.helpBeside;
            facts.helpInData = c.helpInData;
            EXPECT_EQ(decidePlaces(facts).helpFile, c.helpFile) << c.exe << writable;
        }
    }
}

// Probes real files in a temporary tree but takes the variables from a map, so the environment of
// the machine running the test does not leak in.
class ProgramPlacesProbe : public ::testing::Test {
protected:
    PlaceFacts probe(const std::string& exe) const
    {
        // The map is read during the probe, so a test may change env and probe again. A missing
        // name gives nullopt, which is distinct from a variable set to empty text.
        return probePlaceFacts(exe, [this](const std::string& name) -> std::optional<std::string> {
            const auto it = env.find(name);
            if (it == env.end())
                return std::nullopt;
            return it->second;
        });
    }

    test::TempFolder temp;
    // Must be declared after temp: members are initialised in order of declaration, and this one
    // uses temp's path.
    std::map<std::string, std::string> env{{"HOME", temp.path() + "/home"}};
};

TEST_F(ProgramPlacesProbe, FindsTheSettingsAndHelpBesideTheProgramAndTheUserDirsFile)
{
    SKIP_ON_WINDOWS();
    // The first probe sees a tree with nothing but the program, so each fact that turns true later
    // comes from a file written in between.
    const std::string exe = temp.write("bin/tandrel");
    PlaceFacts facts = probe(exe);
    EXPECT_TRUE(facts.folderWritable);
    EXPECT_FALSE(facts.settingsBeside);
    EXPECT_FALSE(facts.helpBeside);
    EXPECT_FALSE(facts.helpInData);
    EXPECT_EQ(facts.home, temp.path() + "/home");
    EXPECT_EQ(facts.userDirs, "");
    EXPECT_FALSE(facts.knownFolders);

    temp.write("bin/tandrel.INI", "[Window]\r\n");
    temp.write("bin/tandrel.hlp", "<html></html>");
    temp.write("share/tandrel/tandrel.hlp", "<html></html>");
    // The two files name different folders, D and E, so the result tells which of them was read.
    temp.write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/D\"\n");
    temp.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/E\"\n");
    facts = probe(exe);
    EXPECT_TRUE(facts.settingsBeside);
    EXPECT_TRUE(facts.helpBeside);
    EXPECT_TRUE(facts.helpInData);
    EXPECT_EQ(documentsFolder(facts), temp.path() + "/home/D");

    // A set configuration home replaces home/.config as the place of user-dirs.dirs, so E is found
    // now.
    env["XDG_CONFIG_HOME"] = temp.path() + "/cfg";
    env["XDG_DOCUMENTS_DIR"] = "/elsewhere";
    facts = probe(exe);
    EXPECT_EQ(facts.configHome, temp.path() + "/cfg");
    EXPECT_EQ(facts.documentsVariable, "/elsewhere");
    // The raw text is compared, because documentsFolder would answer with the variable, which
    // comes before the file.
    EXPECT_EQ(facts.userDirs, "XDG_DOCUMENTS_DIR=\"$HOME/E\"\n");
}

TEST_F(ProgramPlacesProbe, AFolderTheUserCannotWriteIsNotWritable)
{
    SKIP_ON_WINDOWS();
#ifndef _WIN32
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
#endif
    const std::string exe = temp.write("bin/tandrel");
    // 0555 takes away writing but keeps search permission, so the program's path can still be
    // reached. Without the assertion a failed chmod would leave the folder writable and mislead
    // the checks below.
    ASSERT_EQ(::chmod((temp.path() + "/bin").c_str(), 0555), 0);
    // Nothing between the two chmod calls may return early: removing the program's file needs
    // write permission on its folder, so the mode has to be back before the tree is cleaned up.
    const PlaceFacts facts = probe(exe);
    ::chmod((temp.path() + "/bin").c_str(), 0755);
    EXPECT_FALSE(facts.folderWritable);
    EXPECT_EQ(decidePlaces(facts).mode, PlacesMode::installed);
}

TEST(FileSystem, MakeFoldersMakesTheMissingParentsAndLeavesExistingOnesAlone)
{
    test::TempFolder temp;
    const std::string deep = temp.path() + "/a/b/c";
    // Neither a nor b exists yet, so one call has to make three levels.
    fs::makeFolders(deep, 0700);
    EXPECT_TRUE(fs::isDirectory(deep));
#ifndef _WIN32 // no mode bits on Windows
    struct stat st {};
    ASSERT_EQ(::stat(deep.c_str(), &st), 0);
    // The mask drops the file type bits. 0700 has no group or other bits, so a usual umask such as
    // 022 takes nothing from it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
    fs::makeFolders(deep); // already there
    fs::makeFolders(temp.path() + "/a/b/c/"); // a trailing separator names the same folder

    temp.write("file");
#ifdef _WIN32
    constexpr int notAFolder = 3; // the path is missing a folder
#else
    constexpr int notAFolder = ENOTDIR;
#endif
    // A plain file in the way is an error both as the last name and as a parent. For the last name
    // mkdir itself would report that the path exists, yet the caller is to get the same error in
    // both cases.
    EXPECT_IO_ERROR(fs::makeFolders(temp.path() + "/file"), notAFolder, "Invalid filename");
    EXPECT_IO_ERROR(fs::makeFolders(temp.path() + "/file/sub"), notAFolder, "Invalid filename");
}

} // namespace
} // namespace tandrel
