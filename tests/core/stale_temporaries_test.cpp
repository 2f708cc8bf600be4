/*
 * Checks that saving a file clears away old temporaries in the same folder, and how narrow that
 * clearing is. The first test sets a stale temporary beside a fresh one, names of nearly the same
 * form, a folder and a writer still open, then saves another file and looks at what remains. The
 * second, for systems other than Windows, does the same with a symbolic link.
 */
#include "core/fs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tandrel {
namespace {

#ifdef _WIN32
constexpr bool onWindows = true;
#else
constexpr bool onWindows = false;
#endif

// The writer's own name form on each system.
const std::string staleName = onWindows ? ".tandrel-1234567" : ".tandrel-Ab12Cd";
// Has the same form as the stale name, so only its age can tell the two apart.
const std::string freshName = onWindows ? ".tandrel-7654321" : ".tandrel-Fr35h1";

void age(const std::string& path, std::chrono::hours by)
{
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - by);
}

std::filesystem::path temporaryIn(const std::string& folder, const std::vector<std::string>& known)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".tandrel-") && std::find(known.begin(), known.end(), name) == known.end())
            return entry.path();
    }
    return {};
}

TEST(StaleTemporaries, ASaveRemovesOnlyOldUnheldTemporariesOfItsOwnForm)
{
    test::TempFolder folder;
    const auto old = std::chrono::hours(48);
    age(folder.write(staleName, std::string("left by a killed save")), old);
    folder.write(freshName, std::string("maybe still written"));
    // These miss the form by a further hyphen or suffix, a missing dot, nothing after the prefix,
    // or a capital. They are aged like the stale file, so their age cannot be what keeps them.
    const std::vector<std::string> notOurs = {".tandrel-probe-1", ".tandrel-Ab12Cd.bak", "tandrel-123456",
                                              ".tandrel-", ".Tandrel-5555555"};
    for (const auto& name : notOurs)
        age(folder.write(name, std::string("x")), old);
    // The name fits the form; where the folder is aged too, only its being a folder can keep it.
    const std::string folderLike = folder.makeFolder(onWindows ? ".tandrel-42" : ".tandrel-Fo1der");
    if (!onWindows) // a folder's time is not set through the standard library there
        age(folderLike, old);

    // A writer still at work, its temporary as old as the stale one.
    fs::ReplacementFile live(fs::joinPath(folder.path(), "other.csv"));
    live.write("still coming");
    const std::vector<std::string> planted = {staleName, freshName};
    const std::filesystem::path liveTemporary = temporaryIn(folder.path(), planted);
    ASSERT_FALSE(liveTemporary.empty());
    if (!onWindows) // a temporary held open takes no new time there
        age(liveTemporary.string(), old);

    // What was planted must be in place and aged before this save.
    fs::replaceFile(fs::joinPath(folder.path(), "list.csv"), "saved");

    namespace sfs = std::filesystem;
    EXPECT_FALSE(sfs::exists(fs::joinPath(folder.path(), staleName)));
    EXPECT_TRUE(sfs::exists(fs::joinPath(folder.path(), freshName)));
    for (const auto& name : notOurs)
        EXPECT_TRUE(sfs::exists(fs::joinPath(folder.path(), name))) << name;
    EXPECT_TRUE(sfs::is_directory(folderLike));
    EXPECT_TRUE(sfs::exists(liveTemporary));
    // Committing after the other save shows that the open writer lost nothing.
    live.commit();
    EXPECT_EQ(folder.read("other.csv"), "still coming");
    EXPECT_EQ(folder.read("list.csv"), "saved");
}

#ifndef _WIN32
TEST(StaleTemporaries, ALinkOfTheirNameIsLeftAndWhatItNamesToo)
{
    test::TempFolder folder;
    test::TempFolder elsewhere;
    const std::string outside = elsewhere.write("precious", std::string("keep"));
    const std::string link = fs::joinPath(folder.path(), ".tandrel-L1nk00");
    std::filesystem::create_symlink(outside, link);
    // Setting the time on the target means that a check which followed the link would find an old
    // file there.
    age(outside, std::chrono::hours(48));
    fs::replaceFile(fs::joinPath(folder.path(), "list.csv"), "saved");
    // is_symlink looks at the link itself and does not follow it.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(elsewhere.read("precious"), "keep");
}
#endif

} // namespace
} // namespace tandrel
