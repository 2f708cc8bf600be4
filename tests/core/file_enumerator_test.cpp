#include "core/error.h"
#include "core/file_enumerator.h"
#include "support/expect_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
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

INSTANTIATE_TEST_SUITE_P(Cases, WildcardMatch, ::testing::Values(
    MatchCase{"*.exe", "setup.exe", true},
    MatchCase{"*.exe", "SETUP.EXE", true},
    MatchCase{"*.EXE", "setup.exe", true},
    MatchCase{"*.exe", "setup.exe.bak", false},
    MatchCase{"*.exe", "setupexe", false},
    MatchCase{"*.exe", ".exe", true},
    MatchCase{"*", "anything", true},
    MatchCase{"*.*", "noext", false},
    MatchCase{"a?c", "abc", true},
    MatchCase{"a?c", "ac", false},
    MatchCase{"a?c", "abbc", false},
    MatchCase{"*a*b*c", "xaxbxbxc", true},
    MatchCase{"*a*b*c", "xaxbxbxcx", false},
    MatchCase{"**x", "x", true},
    MatchCase{"exact.dll", "EXACT.DLL", true},
    MatchCase{"exact.dll", "exact.dl", false},
    MatchCase{" *.exe", "a.exe", false},          // blanks are part of the pattern
    MatchCase{"*.exe ", "a.exe", false},
    // Only A to Z fold: bytes of UTF-8 letters must match exactly.
    MatchCase{"\xC3\x89*", "\xC3\xA9t\xC3\xA9.exe", false},
    MatchCase{"\xC3\x89*", "\xC3\x89t\xC3\xA9.exe", true},
    MatchCase{"[ab].exe", "a.exe", false},        // no character classes
    MatchCase{"[ab].exe", "[ab].exe", true},
    MatchCase{"", "a", false}));

TEST(SplitMask, SplitsOnSemicolonsAndKeepsBlanks)
{
    EXPECT_EQ(splitMask("*.exe;*.dll;*.drv"), (std::vector<std::string>{"*.exe", "*.dll", "*.drv"}));
    EXPECT_EQ(splitMask("*.exe; *.dll"), (std::vector<std::string>{"*.exe", " *.dll"}));
    EXPECT_EQ(splitMask(";*.exe;;*.dll;"), (std::vector<std::string>{"*.exe", "*.dll"}));
    EXPECT_TRUE(splitMask("").empty());
}

class ListMatchingFiles : public ::testing::Test {
protected:
    void touch(const std::string& name) { folder_.write(name, "x"); }
    std::vector<std::string> list(const std::string& mask) { return listMatchingFiles(folder_.path(), mask); }

    test::TempFolder folder_;
    const stdfs::path dir_{folder_.path()};
};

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
    touch(".hidden.exe");
    stdfs::create_directory(dir_ / "folder.exe");
    stdfs::create_directory(dir_ / ".git");
    stdfs::create_symlink(dir_ / "plain.exe", dir_ / "link.exe");
    stdfs::create_symlink(dir_ / "folder.exe", dir_ / "dirlink.exe");
    stdfs::create_symlink(dir_ / "gone.exe", dir_ / "dangling.exe");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.exe").c_str(), 0600), 0);

    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = (dir_ / "sock.exe").string();
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    socketPath.copy(addr.sun_path, socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);

    EXPECT_EQ(list("*"), (std::vector<std::string>{"link.exe", "plain.exe"}));
#endif
}

TEST_F(ListMatchingFiles, EmptyFolderOrNoMatchGivesNothing)
{
    EXPECT_TRUE(list("*").empty());
    touch("readme.txt");
    EXPECT_TRUE(list("*.exe").empty());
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
    for (const Case& c : {missing, Case{"missing/deeper", "Invalid filename"}, Case{"file", "Invalid filename"}})
        EXPECT_ERROR_MSG(listMatchingFiles((dir_ / c.folder).string(), "*"), IoError, c.message) << c.folder;
}

TEST_F(ListMatchingFiles, ManyFilesComeSortedAndComplete)
{
    constexpr int count = 12000;
    for (int i = count - 1; i >= 0; --i)
        touch((i % 2 ? "M" : "m") + std::to_string(100000 + i) + (i % 3 ? ".dll" : ".EXE"));
    touch("other.txt");
    const auto names = list("*.exe;*.dll");
    ASSERT_EQ(names.size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(names[i].substr(1, 6), std::to_string(100000 + i));
}

} // namespace
} // namespace tandrel
