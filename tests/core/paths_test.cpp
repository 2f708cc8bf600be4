/*
 * Checks the path helpers that split a path into folder, name, extension and chain of ancestors.
 * They work on the text of the path, so no row needs a file on disk. Most rows are written once in
 * POSIX form and turned into the running system's form on both the input and the expected side.
 */
#include "core/fs.h"
#include "support/native_path.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(Paths, FolderOfKeepsTheRootAndDropsTheName)
{
    // With no separator there is no folder, so "tandrel" gives an empty result and not ".". A
    // trailing separator ends the folder's own name: "/opt/t/" gives "/opt/t".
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
    // The extension is passed with its dot. A name that ends in a bare dot does not get a second
    // one.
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

// Each system's form split on both, so that the folder list's ancestors are right on either.
TEST(Paths, AFoldersChainIsItsRootThenEachFolderDownToIt)
{
    // The root field counts the leading characters that form the root: 3 for "C:\", 15 for
    // "\\server\share\", 0 for a relative path. The root is one entry and keeps its separator;
    // later entries drop a trailing one. A doubled separator adds no empty entry but stays in the
    // text, as in "/usr//lib".
    const struct {
        const char* folder;
        std::size_t root;
        const char* separators;
        std::vector<std::string> chain;
    } cases[] = {
        {"/usr/lib", 1, "/", {"/", "/usr", "/usr/lib"}},
        {"/", 1, "/", {"/"}},
        {"/usr//lib/", 1, "/", {"/", "/usr", "/usr//lib"}},
        {"/a\\b", 1, "/", {"/", "/a\\b"}}, // a backslash is part of a name on POSIX
        {"C:\\Windows\\System32", 3, "\\/", {"C:\\", "C:\\Windows", "C:\\Windows\\System32"}},
        {"C:\\", 3, "\\/", {"C:\\"}},
        {"\\\\server\\share\\x", 15, "\\/", {"\\\\server\\share\\", "\\\\server\\share\\x"}},
        {"tools/bin", 0, "/", {"tools", "tools/bin"}},
        {"", 0, "/", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::folderChain(c.folder, c.root, c.separators), c.chain) << c.folder;

    // The short form has to find the root and the separators of the running system by itself.
    EXPECT_EQ(fs::folderChain(test::nativePath("/usr/lib")),
              (std::vector<std::string>{test::nativePath("/"), test::nativePath("/usr"),
                                        test::nativePath("/usr/lib")}));
}

} // namespace
} // namespace tandrel
