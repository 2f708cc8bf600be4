// Where the program keeps its files on Windows, from what the system answers.
#include "core/fs.h"
#include "core/program_places.h"
#include "core/wide_text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tandrel {
namespace {

std::string environmentVariable(const wchar_t* name)
{
    const wchar_t* value = ::_wgetenv(name);
    return value ? fromWide(value) : std::string();
}

PlaceFacts probe(const std::string& exe)
{
    // Windows' probe asks the system, not the variables the desktop's rules read.
    return probePlaceFacts(exe, [](const std::string& name) -> std::optional<std::string> {
        ADD_FAILURE() << "asked for " << name;
        return std::nullopt;
    });
}

TEST(WindowsPlaces, AProgramKeepsItsFilesBesideItWhereItMayWriteElseInTheUsersKnownFolders)
{
    test::TempFolder temp;
    const std::string exe = temp.write("bin\\tandrel.exe");
    PlaceFacts facts = probe(exe);
    ASSERT_TRUE(facts.knownFolders);
    // The known folders are the ones Windows also gives the user's programs by name.
    const std::string appData = environmentVariable(L"APPDATA");
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(facts.knownFolders->roamingAppData, appData);
    EXPECT_TRUE(fs::isDirectory(appData));
    const std::string documents = facts.knownFolders->documents;
    EXPECT_EQ(fs::rootLength(documents), 3u) << documents;
    EXPECT_EQ(fs::lastComponent(documents), "Documents");

    EXPECT_TRUE(facts.folderWritable);
    EXPECT_FALSE(facts.settingsBeside);
    ProgramPlaces places = decidePlaces(facts);
    EXPECT_EQ(places.mode, PlacesMode::portable);
    EXPECT_EQ(places.settingsFile, temp.path() + "\\bin\\tandrel.INI");
    EXPECT_EQ(places.listFolder, temp.path() + "\\bin");

    // As in Program Files, which only an administrator writes.
    facts.folderWritable = false;
    places = decidePlaces(facts);
    EXPECT_EQ(places.mode, PlacesMode::installed);
    EXPECT_EQ(places.settingsFile, appData + "\\Tandrel\\tandrel.INI");
    EXPECT_EQ(places.listFolder, documents + "\\Tandrel");

    // A settings file put there keeps the program portable all the same.
    temp.write("bin\\tandrel.INI", "[Window]\r\n");
    facts = probe(exe);
    EXPECT_TRUE(facts.settingsBeside);
    facts.folderWritable = false;
    EXPECT_EQ(decidePlaces(facts).settingsFile, temp.path() + "\\bin\\tandrel.INI");
}

} // namespace
} // namespace tandrel
