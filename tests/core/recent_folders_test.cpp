/*
 * Runs recordRecentFolder over a table of lists with a limit of 8, checking both the list it edits
 * in place and the update it returns.
 */
#include "core/recent_folders.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

using Folders = std::vector<std::string>;

TEST(RecentFolders, NewFoldersGoFirstKnownOnesStayAndTheLimitDropsTheLast)
{
    const struct {
        const char* what;
        Folders entries;
        std::string folder;
        Folders expected;
        bool inserted;
        bool droppedLast;
        // Index of the folder in the list after the call: 0 for a new one, its old place for a
        // known one, such as 1 for "/b" in {"/a", "/b", "/c"}.
        int selected;
    } cases[] = {
        {"new folder", {"/a", "/b"}, "/c", {"/c", "/a", "/b"}, true, false, 0},
        {"known folder", {"/a", "/b", "/c"}, "/b", {"/a", "/b", "/c"}, false, false, 1},
        {"case makes another folder", {"/tmp/A"}, "/tmp/a", {"/tmp/a", "/tmp/A"}, true, false, 0},
        {"exactly at the limit",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7"},
         "/8",
         {"/8", "/1", "/2", "/3", "/4", "/5", "/6", "/7"},
         true,
         false,
         0},
        {"one past the limit",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
         "/9",
         {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"},
         true,
         true,
         0},
        {"known folder in a full list",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
         "/8",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
         false,
         false,
         7},
    };
    for (const auto& c : cases) {
        // The call changes its argument, so it works on a copy and the const table stays as
        // written.
        Folders entries = c.entries;
        const auto update = recordRecentFolder(entries, c.folder, 8);
        EXPECT_EQ(entries, c.expected) << c.what;
        EXPECT_EQ(update.inserted, c.inserted) << c.what;
        // True just when a ninth folder pushes one out; reaching eight exactly drops nothing.
        EXPECT_EQ(update.droppedLast, c.droppedLast) << c.what;
        EXPECT_EQ(update.selected, c.selected) << c.what;
    }
}

} // namespace
} // namespace tandrel
