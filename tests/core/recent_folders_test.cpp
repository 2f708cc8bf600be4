#include "core/recent_folders.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(RecentFolders, NewFolderGoesFirstAndIsSelected)
{
    std::vector<std::string> entries{"/a", "/b"};
    const auto update = recordRecentFolder(entries, "/c", 8);
    EXPECT_EQ(entries, (std::vector<std::string>{"/c", "/a", "/b"}));
    EXPECT_TRUE(update.inserted);
    EXPECT_FALSE(update.droppedLast);
    EXPECT_EQ(update.selected, 0);
}

TEST(RecentFolders, KnownFolderIsSelectedWhereItStands)
{
    std::vector<std::string> entries{"/a", "/b", "/c"};
    const auto update = recordRecentFolder(entries, "/b", 8);
    EXPECT_EQ(entries, (std::vector<std::string>{"/a", "/b", "/c"}));
    EXPECT_FALSE(update.inserted);
    EXPECT_EQ(update.selected, 1);
}

TEST(RecentFolders, FoldersDifferingInCaseAreTwoFolders)
{
    std::vector<std::string> entries{"/tmp/A"};
    const auto update = recordRecentFolder(entries, "/tmp/a", 8);
    EXPECT_TRUE(update.inserted);
    EXPECT_EQ(entries, (std::vector<std::string>{"/tmp/a", "/tmp/A"}));
}

TEST(RecentFolders, NinthFolderDropsTheLastEntry)
{
    std::vector<std::string> entries{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"};
    const auto update = recordRecentFolder(entries, "/9", 8);
    EXPECT_TRUE(update.droppedLast);
    EXPECT_EQ(entries, (std::vector<std::string>{"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}));
}

} // namespace
} // namespace tandrel
