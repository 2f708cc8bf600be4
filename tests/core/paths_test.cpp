/*
 * Checks two path helpers of fs on tables of paths, passing input and expected path alike through
 * nativePath so that the same rows serve each platform.
 */
#include "core/fs.h"
#include "support/native_path.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(Paths, FolderOfKeepsTheRootAndDropsTheName)
{
    // The root keeps its separator; without it "/tandrel" would give the empty folder that belongs
    // to a bare name.
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/opt/t/tandrel", "/opt/t"}, {"/tandrel", "/"}, {"/opt/t/", "/opt/t"}, {"tandrel", ""}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::folderOf(test::nativePath(c.path)), test::nativePath(c.folder)) << c.path;
}

TEST(Paths, WithExtensionReplacesOnlyTheLastNamesExtension)
{
    // The new extension brings its own dot, so a trailing dot is replaced, not doubled. With no
    // old extension it is simply appended, even to an empty path.
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"/opt/t/tandrel.exe", ".hlp", "/opt/t/tandrel.hlp"},
        {"/opt/t/tandrel", ".INI", "/opt/t/tandrel.INI"},
        {"/opt/t.d/tandrel", ".hlp", "/opt/t.d/tandrel.hlp"}, // a dot in a folder is no extension
        {"/opt/t/tandrel.tar.gz", ".hlp", "/opt/t/tandrel.tar.hlp"}, // only the last one goes
        {"/opt/t/tandrel.", ".INI", "/opt/t/tandrel.INI"},
        {"tandrel.exe", ".INI", "tandrel.INI"},
        {"", ".hlp", ".hlp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::withExtension(test::nativePath(c.path), c.extension), test::nativePath(c.expected))
            << c.path;
}

} // namespace
} // namespace tandrel
