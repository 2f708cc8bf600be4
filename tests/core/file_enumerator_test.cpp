/*
 * Checks how names are matched against wildcards, how a mask is split into patterns, and which
 * entries of a folder are listed in which order, flat and with subfolders. The string functions
 * run on fixed cases; the listing tests fill a temporary folder and mostly compare the whole
 * result, so a wrong order, a duplicate or an omission shows at once. Cases that need links, FIFOs
 * or sockets are skipped on Windows. The recursive test builds a tree too deep for any path,
 * working through folder descriptors, and has to take it down the same way.
 */
#include "core/error.h"
#include "core/file_enumerator.h"
#include "support/expect_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <filesystem>

namespace tandrel {
namespace {

namespace stdfs = std::filesystem;

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class WildcardMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatch, Matches)
{
    const auto& c = GetParam();
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// A pattern must cover the whole name: "*a*b*c" takes "xaxbxbxc", but in "xaxbxbxcx" the last x is
// left over and the match fails. A star may stand for nothing, so "*.exe" takes ".exe" and "**x"
// takes "x", while a question mark needs exactly one character. "*.*" asks for a real dot, so
// "noext" does not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatch,
    ::testing::Values(MatchCase{"*.exe", "setup.exe", true}, MatchCase{"*.exe", "SETUP.EXE", true},
                      MatchCase{"*.EXE", "setup.exe", true}, MatchCase{"*.exe", "setup.exe.bak", false},
                      MatchCase{"*.exe", "setupexe", false}, MatchCase{"*.exe", ".exe", true},
                      MatchCase{"*", "anything", true}, MatchCase{"*.*", "noext", false},
                      MatchCase{"a?c", "abc", true}, MatchCase{"a?c", "ac", false},
                      MatchCase{"a?c", "abbc", false}, MatchCase{"*a*b*c", "xaxbxbxc", true},
                      MatchCase{"*a*b*c", "xaxbxbxcx", false}, MatchCase{"**x", "x", true},
                      MatchCase{"exact.dll", "EXACT.DLL", true}, MatchCase{"exact.dll", "exact.dl", false},
                      MatchCase{" *.exe", "a.exe", false}, // blanks are part of the pattern
                      MatchCase{"*.exe ", "a.exe", false},
                      // Only A to Z fold: bytes of UTF-8 letters must match exactly.
                      MatchCase{"\xC3\x89*", "\xC3\xA9t\xC3\xA9.exe", false},
                      MatchCase{"\xC3\x89*", "\xC3\x89t\xC3\xA9.exe", true},
                      MatchCase{"[ab].exe", "a.exe", false}, // no character classes
                      MatchCase{"[ab].exe", "[ab].exe", true}, MatchCase{"", "a", false}));

TEST(SplitMask, SplitsOnSemicolonsAndKeepsBlanks)
{
    EXPECT_EQ(splitMask("*.exe;*.dll;*.drv"), (std::vector<std::string>{"*.exe", "*.dll", "*.drv"}));
    EXPECT_EQ(splitMask("*.exe; *.dll"), (std::vector<std::string>{"*.exe", " *.dll"}));
    // Between its semicolons this mask has five parts, three of them empty; the empty ones are
    // dropped rather than kept as patterns.
    EXPECT_EQ(splitMask(";*.exe;;*.dll;"), (std::vector<std::string>{"*.exe", "*.dll"}));
    EXPECT_TRUE(splitMask("").empty());
}

class ListMatchingFiles : public ::testing::Test {
protected:
    void touch(const std::string& name) { folder_.write(name, "x"); }
    std::vector<std::string> list(const std::string& mask) { return listMatchingFiles(folder_.path(), mask); }

    test::TempFolder folder_;
    // Built from folder_, so it must stay declared after it: members are initialized in the order
    // of their declaration.
    const stdfs::path dir_{folder_.path()};
};

// The underscore shows which way case is folded. Its byte 0x5F lies between the capitals and the
// small letters, so _x.exe comes first only if names are compared in lower case; in upper case it
// would come last. A.exe and a.exe are equal when folded, and their bytes then put the capital
// first.
TEST_F(ListMatchingFiles, SortsWithoutRegardToCaseThenByBytes)
{
    for (const char* name : {"B.dll", "a.exe", "c.DRV", "_x.exe", "Zeta.ocx", "alpha.vxd"})
        touch(name);
#ifdef _WIN32
    const std::vector<std::string> caseTwins; // one file on a file system blind to case
#else
    touch("A.exe");
    const std::vector<std::string> caseTwins{"A.exe"};
#endif
    std::vector<std::string> expected{"_x.exe"};
    expected.insert(expected.end(), caseTwins.begin(), caseTwins.end());
    expected.insert(expected.end(), {"a.exe", "alpha.vxd", "B.dll", "c.DRV", "Zeta.ocx"});
    EXPECT_EQ(list("*.exe;*.dll;*.drv;*.ocx;*.vxd"), expected);
}

// Here b.exe matches "*.exe" and "?.exe", and a.dll matches "*.dll" and "a*". Each must still come
// once, and the order must follow the names, not the patterns.
TEST_F(ListMatchingFiles, ListsEachFileOnceWhateverThePatternOrder)
{
    for (const char* name : {"b.exe", "a.dll", "c.txt"})
        touch(name);
    const std::vector<std::string> expected{"a.dll", "b.exe"};
    EXPECT_EQ(list("*.exe;*.dll;?.exe;a*"), expected);
    EXPECT_EQ(list("a*;*.dll;*.exe"), expected);
}

TEST_F(ListMatchingFiles, ListsRegularFilesAndLinksToThemOnly)
{
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and sockets are POSIX files, links need a privilege on Windows";
#else
    touch("plain.exe");
    // Left out of the result although "*" matches its name: a leading dot hides a file on POSIX.
    touch(".hidden.exe");
    // The folder, the pipe and the socket all carry names ending in .exe, so nothing but their
    // type can keep them out.
    stdfs::create_directory(dir_ / "folder.exe");
    stdfs::create_directory(dir_ / ".git");
    // A link counts as what it leads to: link.exe reaches a regular file and is listed,
    // dirlink.exe reaches a folder and dangling.exe nothing, so both are left out.
    stdfs::create_symlink(dir_ / "plain.exe", dir_ / "link.exe");
    stdfs::create_symlink(dir_ / "folder.exe", dir_ / "dirlink.exe");
    stdfs::create_symlink(dir_ / "gone.exe", dir_ / "dangling.exe");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.exe").c_str(), 0600), 0);

    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = (dir_ / "sock.exe").string();
    // Strictly less, to leave room for the closing zero byte. The copy below writes none; it comes
    // from addr being zeroed at its declaration.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    socketPath.copy(addr.sun_path, socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding is what creates the socket's entry in the folder, and the entry stays after the
    // descriptor is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);

    EXPECT_EQ(list("*"), (std::vector<std::string>{"link.exe", "plain.exe"}));
#endif
}

TEST_F(ListMatchingFiles, FolderNamesLeaveOutFilesAndHiddenFoldersAndCountLinksToFolders)
{
#ifdef _WIN32
    GTEST_SKIP() << "hidden is an attribute on Windows, links need a privilege";
#else
    touch("file.exe");
    for (const char* name : {"beta", "Alpha", ".git"})
        stdfs::create_directory(dir_ / name);
    // The link to beta is reported as a folder under its own name, while the link to file.exe is
    // not.
    stdfs::create_symlink(dir_ / "beta", dir_ / "link");
    stdfs::create_symlink(dir_ / "file.exe", dir_ / "filelink");
    EXPECT_EQ(visibleFolderNames(fs::listFolder(folder_.path())),
              (std::vector<std::string>{"Alpha", "beta", "link"}));
#endif
}

TEST_F(ListMatchingFiles, EmptyFolderOrNoMatchGivesNothing)
{
    EXPECT_TRUE(list("*").empty());
    touch("readme.txt");
    EXPECT_TRUE(list("*.exe").empty());
    // An empty mask splits into no patterns at all, so it matches no file rather than every file.
    EXPECT_TRUE(list("").empty());
}

TEST_F(ListMatchingFiles, UnreadableFolderThrowsTheUsersMessage)
{
    touch("file");
    struct Case {
        const char* folder;
        const char* message;
    };
#ifdef _WIN32
    // Windows says a missing folder is a missing path (3), whatever its parent.
    const Case missing{"missing", "Invalid filename"};
#else
    const Case missing{"missing", "File not found"};
#endif
    // POSIX answers ENOENT both for a missing folder and for one whose parent is missing, yet the
    // messages expected there differ, so the error number alone cannot choose between them. The
    // third case names a regular file where a folder is needed.
    for (const Case& c :
         {missing, Case{"missing/deeper", "Invalid filename"}, Case{"file", "Invalid filename"}})
        EXPECT_ERROR_MSG(listMatchingFiles((dir_ / c.folder).string(), "*"), IoError, c.message) << c.folder;
}

TEST_F(ListMatchingFiles, ManyFilesComeSortedAndComplete)
{
    constexpr int count = 12000;
    // Files are made from the highest number down, with the first letter's case alternating, so
    // neither creation order nor byte order gives the right result. The numbers run from 100000 to
    // 111999, all of six digits, so sorting them as text is sorting them by value.
    for (int i = count - 1; i >= 0; --i)
        touch((i % 2 ? "M" : "m") + std::to_string(100000 + i) + (i % 3 ? ".dll" : ".EXE"));
    touch("other.txt");
    const auto names = list("*.exe;*.dll");
    ASSERT_EQ(names.size(), static_cast<std::size_t>(count));
    // The name at index i must carry the number 100000 + i, which rules out gaps, duplicates and
    // disorder together.
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(names[i].substr(1, 6), std::to_string(100000 + i));
}

} // namespace
} // namespace tandrel

namespace tandrel {
namespace {

#ifndef _WIN32
// A folder too deep to be named by a path: it cannot be listed, even by root, and stands
// for any subfolder that cannot be read.
std::string makeTooDeepFolder(const std::string& under, const std::string& first)
{
    int fd = ::open(under.c_str(), O_DIRECTORY | O_RDONLY);
    const std::string part(200, 'd');
    // Each level is made and opened relative to the descriptor of the one above. The 21 parts
    // below the first add 21 * 201 = 4221 bytes with their separators, more than Linux's limit of
    // 4096 for a path.
    for (int level = 0; level < 22 && fd >= 0; ++level) {
        const std::string name = level == 0 ? first : part;
        ::mkdirat(fd, name.c_str(), 0755);
        const int next = ::openat(fd, name.c_str(), O_DIRECTORY | O_RDONLY);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0) {
        // Its name matches the mask the test uses, so it would appear in the result if the bottom
        // were ever listed.
        const int file = ::openat(fd, "x.dll", O_CREAT | O_WRONLY, 0644);
        ::close(file);
        ::close(fd);
    }
    return first;
}

// Removes it level by level, as no path reaches its bottom.
void removeTooDeepFolder(const std::string& under, const std::string& first)
{
    const std::string part(200, 'd');
    // fds[i] is the folder that holds names[i], and fds[i + 1] is that named folder itself. All
    // stay open, since the way back up needs every parent.
    std::vector<int> fds{::open(under.c_str(), O_DIRECTORY | O_RDONLY)};
    std::vector<std::string> names;
    for (int level = 0; level < 22 && fds.back() >= 0; ++level) {
        names.push_back(level == 0 ? first : part);
        fds.push_back(::openat(fds.back(), names.back().c_str(), O_DIRECTORY | O_RDONLY));
    }
    if (fds.back() >= 0)
        ::unlinkat(fds.back(), "x.dll", 0);
    // From the bottom up, as a folder can be removed only once it is empty. The decrement inside
    // the condition lets the unsigned index reach 0 and stop without wrapping.
    for (std::size_t i = names.size(); i-- > 0;) {
        ::close(fds[i + 1]);
        ::unlinkat(fds[i], names[i].c_str(), AT_REMOVEDIR);
    }
    ::close(fds[0]);
}

#endif

TEST(ListMatchingFilesRecursive, AFolderThatCannotBeReadIsToldAndTheRestListed)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder too deep for any path is made with openat, which Windows lacks";
#else
    test::TempFolder folder;
    folder.write("b/y.dll");
    folder.write("top.dll");
    makeTooDeepFolder(folder.path(), "a");
    std::vector<std::string> unreadable;
    const auto names =
        listMatchingFilesRecursive(folder.path(), "*.dll", [&](const std::string& relative, const IoError&) {
            unreadable.push_back(relative);
        });
    // A folder's own files come before those of its subfolders, hence top.dll before b/y.dll. The
    // unreadable tree under "a" is met before "b" and must not end the walk.
    EXPECT_EQ(names, (std::vector<std::string>{"top.dll", "b/y.dll"}));
    ASSERT_EQ(unreadable.size(), 1u);
    // The prefix is "a/", two parts of 200 and the slash between them, 403 characters. Only that
    // much is compared, because the level at which paths become too long depends on the length of
    // the temporary folder's own path.
    EXPECT_EQ(unreadable[0].substr(0, 2 + 200 * 2 + 1),
              "a/" + std::string(200, 'd') + '/' + std::string(200, 'd'));
    // When the starting folder itself cannot be read there is no rest to list, so the error is
    // thrown instead of going to the callback.
    EXPECT_THROW(listMatchingFilesRecursive(folder.path() + "/missing", "*", [](auto&&...) {}), IoError);
    removeTooDeepFolder(folder.path(), "a");
#endif
}

} // namespace
} // namespace tandrel
