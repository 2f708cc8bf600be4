// What the Windows file layer adds to the rules both systems share.
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "core/wide_text.h"
#include "support/expect_error.h"
#include "support/shut_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <windows.h>

namespace tandrel {
namespace {

std::wstring longForm(const std::string& path)
{
    return L"\\\\?\\" + std::filesystem::path(path).wstring();
}

// Windows answers for a folder's rights only when a file is made there: the probe makes one
// and leaves none behind.
TEST(WindowsFiles, AFolderIsWritableWhenAFileCanBeMadeInIt)
{
    test::TempFolder temp;
    EXPECT_TRUE(fs::isWritableFolder(temp.path()));
    // An empty listing shows that the file made by the probe is gone again.
    EXPECT_TRUE(fs::listFolder(temp.path()).empty());
    EXPECT_FALSE(fs::isWritableFolder(fs::joinPath(temp.path(), "missing")));
    EXPECT_FALSE(fs::isWritableFolder(temp.write("file.txt", "x")));
    const std::string shut = temp.makeFolder("shut");
    const test::ShutFolder closed(shut, temp.makeFolder("marks"));
    // In a folder that could not be shut the probe may well succeed, and the two checks below
    // would prove nothing, so the test stops here and gives the reason.
    if (!closed.shut())
        GTEST_SKIP() << closed.why();
    EXPECT_FALSE(fs::isWritableFolder(shut));
    EXPECT_TRUE(fs::listFolder(shut).empty());
}

TEST(WindowsFiles, HiddenMeansTheHiddenOrSystemAttribute)
{
    test::TempFolder temp;
    for (const char* name : {"plain.dll", "hidden.dll", "system.dll", "both.dll"})
        temp.write(name, "x");
    // SetFileAttributesW replaces the whole set of attributes instead of adding to it, so a later
    // call has to name again those it wants to keep.
    const auto set = [&](const char* name, DWORD attributes) {
        return ::SetFileAttributesW(longForm(temp.path() + "\\" + name).c_str(), attributes);
    };
    ASSERT_TRUE(set("hidden.dll", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(set("system.dll", FILE_ATTRIBUTE_SYSTEM));
    // Read-only comes last: Wine keeps hidden and system in an extended attribute, which a user
    // other than root can no longer write once the file is read-only.
    ASSERT_TRUE(set("both.dll", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(set("both.dll", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(listMatchingFiles(temp.path(), "*.dll"), std::vector<std::string>{"plain.dll"});
    // FILE_ATTRIBUTE_NORMAL counts only on its own and clears the others. hidden.dll then appears,
    // in name order before plain.dll, while system.dll and both.dll stay out.
    ASSERT_TRUE(set("hidden.dll", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(listMatchingFiles(temp.path(), "*.dll"), (std::vector<std::string>{"hidden.dll", "plain.dll"}));
}

TEST(WindowsFiles, FoldersAreHiddenByTheirAttributesNotByALeadingDot)
{
    test::TempFolder temp;
    const auto path = [&](const char* name) { return longForm(temp.path() + "\\" + name); };
    for (const char* name : {"plain", ".dotted", "hidden", "system"})
        ASSERT_TRUE(::CreateDirectoryW(path(name).c_str(), nullptr)) << name;
    ASSERT_TRUE(::SetFileAttributesW(path("hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(::SetFileAttributesW(path("system").c_str(), FILE_ATTRIBUTE_SYSTEM));
    // Windows shows a dotted name; Wine gives one the hidden attribute of its own accord.
    const DWORD dotted = ::GetFileAttributesW(path(".dotted").c_str());
    ASSERT_NE(dotted, INVALID_FILE_ATTRIBUTES);
    std::vector<std::string> shown{"plain"};
    // The expected list follows the attribute actually found, so the test holds on both systems.
    // "." sorts before the letters, which puts this name first.
    if (!(dotted & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        shown.insert(shown.begin(), ".dotted");
    EXPECT_EQ(visibleFolderNames(fs::listFolder(temp.path())), shown);

    ASSERT_TRUE(::SetFileAttributesW(path("hidden").c_str(), FILE_ATTRIBUTE_NORMAL));
    // "plain" is the last name with or without ".dotted", so inserting just before the end keeps
    // the expected list in name order.
    shown.insert(shown.end() - 1, "hidden");
    EXPECT_EQ(visibleFolderNames(fs::listFolder(temp.path())), shown);
}

TEST(WideText, LoneSurrogatesRoundTripAndBrokenUtf8IsReplaced)
{
    const struct {
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        {L"setup.exe", "setup.exe"},
        {L"\u00C4\u20AC.dll", "\xC3\x84\xE2\x82\xAC.dll"},
        {L"\xD83D\xDE00.dll", "\xF0\x9F\x98\x80.dll"}, // a pair is one character
        {L"\xD800x.dll", "\xED\xA0\x80x.dll"}, // a lead surrogate alone
        {L"x\xDC00", "x\xED\xB0\x80"}, // a trail surrogate alone, at the end
        {L"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"}, // the wrong order is no pair
    };
    // Each pair is checked in both directions, so nothing may be lost on the way. A lone 0xD800
    // becomes the bytes ED A0 80, which strict UTF-8 forbids, and must come back as the same
    // single unit.
    for (const auto& c : cases) {
        EXPECT_EQ(fromWide(c.wide), c.utf8);
        EXPECT_EQ(toWide(c.utf8), c.wide);
    }
    // The literals are split because "b" is a hex digit and would be swallowed by the escape
    // before it. The stray FF and the unfinished C3 at the end each turn into one U+FFFD.
    EXPECT_EQ(toWide("a\xFF"
                     "b\xC3"),
              L"a\xFFFD"
              L"b\xFFFD");
    EXPECT_EQ(toWide("\xC0\xAF"), L"\xFFFD\xFFFD"); // an overlong "/" names nothing
}

TEST(WindowsFiles, NamesTravelAsUtf8)
{
    // Wine keeps names in UTF-8 on the disk and so cannot store a lone surrogate; the
    // conversion above carries those.
    test::TempFolder temp;
    const std::wstring names[] = {L"\u00C4\u20AC.dll", L"\xD83D\xDE00.dll"};
    const std::string utf8[] = {"\xC3\x84\xE2\x82\xAC.dll", "\xF0\x9F\x98\x80.dll"};
    for (const auto& name : names) {
        // The name is appended as wide text, so it reaches the disk without passing through the
        // conversion that the listing below is tested on.
        const HANDLE h = ::CreateFileW((longForm(temp.path()) + L"\\" + name).c_str(), GENERIC_WRITE, 0,
                                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD wrote = 0;
        ::WriteFile(h, "MZ", 2, &wrote, nullptr);
        ::CloseHandle(h);
    }
    EXPECT_EQ(listMatchingFiles(temp.path(), "*.dll"), (std::vector<std::string>{utf8[0], utf8[1]}));
    for (const auto& name : utf8) {
        int err = -1;
        const auto file = fs::ModuleFile::open(fs::joinPath(temp.path(), name), err);
        ASSERT_TRUE(file) << err;
        EXPECT_EQ(file->size(), 2u);
    }
}

TEST(WindowsFiles, PathsLongerThanMaxPathWork)
{
    test::TempFolder temp;
    std::string folder = temp.path();
    // Each pass adds a folder name of 60 characters, within the 255 allowed for one name, until
    // the whole path has at least 400 and is well past the MAX_PATH of 260.
    while (folder.size() < 400)
        folder = fs::joinPath(folder, std::string(60, 'f'));
    // Only the test's own call needs the long form. The fs functions below get the plain path and
    // have to cope with its length themselves.
    ASSERT_TRUE(std::filesystem::create_directories(longForm(folder)));
    const std::string list = fs::joinPath(folder, "list.csv");
    fs::replaceFile(list, "desc\r\na.dll,1.0\r\n");
    EXPECT_EQ(fs::listFolder(folder).size(), 1u);
    int err = -1;
    const auto file = fs::ModuleFile::open(list, err);
    ASSERT_TRUE(file) << err;
    // "desc\r\n" is 6 bytes and "a.dll,1.0\r\n" is 11, so 17 also shows that the line ends were
    // written unchanged.
    EXPECT_EQ(file->size(), 17u);
    EXPECT_EQ(fs::normalFolder(folder + "\\."), folder);
    EXPECT_TRUE(fs::isDirectory(folder));
}

TEST(WindowsFiles, FoldersTakeTheWindowsForm)
{
    // The drive letter is raised, slashes turn into single backslashes, "." is dropped and "x/.."
    // cancels out. In the next case ".." at the root has nothing to remove and stays there.
    EXPECT_EQ(fs::normalFolder("c:/Windows//System32/./x/.."), "C:\\Windows\\System32");
    EXPECT_EQ(fs::normalFolder("C:\\.."), "C:\\");
    EXPECT_EQ(fs::folderOf("C:\\setup.exe"), "C:\\");
    EXPECT_EQ(fs::folderOf("\\\\server\\share\\setup.exe"), "\\\\server\\share\\");
    // Two backslashes, "server", one backslash and "share" make 2 + 6 + 1 + 5 = 14: the share is
    // part of the root. A relative path has a root of length 0.
    EXPECT_EQ(fs::rootLength("\\\\server\\share"), 14u);
    EXPECT_EQ(fs::rootLength("windows"), 0u);
}

TEST(WindowsFiles, AFoldersChainStartsAtItsDriveOrShare)
{
    // A chain runs from the root down to the folder itself. A server alone is no folder, so a
    // network path starts at its share. Separators come back as they were given, which is why
    // "D:/" keeps its slash.
    const struct {
        const char* folder;
        std::vector<std::string> chain;
    } cases[] = {
        {"C:\\Windows\\System32", {"C:\\", "C:\\Windows", "C:\\Windows\\System32"}},
        {"C:\\", {"C:\\"}},
        {"\\\\server\\share\\x", {"\\\\server\\share\\", "\\\\server\\share\\x"}},
        {"\\\\server\\share", {"\\\\server\\share"}},
        {"D:/tools/bin", {"D:/", "D:/tools", "D:/tools/bin"}}, // the other separator Windows takes
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::folderChain(c.folder), c.chain) << c.folder;
}

TEST(WindowsFiles, ARunningProgramsModuleCanBeRead)
{
    // The test program itself is mapped and running; a reader still gets its bytes.
    int err = -1;
    const auto self = fs::ModuleFile::open(fs::executablePath(), err);
    ASSERT_TRUE(self) << err;
    char mz[2] = {};
    EXPECT_EQ(self->readAt(0, mz, 2), 2u);
    // The length is passed because the two bytes have no terminating zero.
    EXPECT_EQ(std::string(mz, 2), "MZ");
}

TEST(WindowsFiles, AModuleIsReadWhateverOthersHoldAndHoldsNobodyBack)
{
    test::TempFolder temp;
    const std::string path = temp.write("busy.dll", "MZ");
    // This handle has write access, so a later open succeeds only if its own share mode allows
    // writers. The module's open does; the list's does not and gets 32, ERROR_SHARING_VIOLATION.
    const HANDLE writer = ::CreateFileW(longForm(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    int err = -1;
    const auto module = fs::ModuleFile::open(path, err);
    EXPECT_TRUE(module) << err;
    // A list is another matter: it is not read while another program writes it.
    EXPECT_IO_ERROR(fs::LockedInputFile::open(path), 32, "I/O error 32");
    ::CloseHandle(writer);
    const HANDLE another =
        ::CreateFileW(longForm(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(another, INVALID_HANDLE_VALUE) << "share nothing cannot coexist with any open handle";
    // The module is still open here. Asking for write and delete access can succeed only if its
    // handle shares both, and FILE_SHARE_READ in turn admits the module's reading.
    const HANDLE sharing = ::CreateFileW(longForm(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(sharing, INVALID_HANDLE_VALUE) << "a writer that lets readers in is let in by the scan";
    ::CloseHandle(sharing);
    if (another != INVALID_HANDLE_VALUE)
        ::CloseHandle(another);
}

TEST(WindowsFiles, TheDateIsTheLastWriteTime)
{
    test::TempFolder temp;
    const std::string path = temp.write("old.dll", "x");
    FILETIME written{};
    // FILETIME counts steps of 100 ns from 1601. The Unix seconds are moved by the 11,644,473,600
    // seconds between 1601 and 1970, then multiplied by ten million steps a second.
    const ULONGLONG ticks = (1'614'902'400ull + 11'644'473'600ull) * 10'000'000ull; // 2021-03-05 UTC
    written.dwLowDateTime = static_cast<DWORD>(ticks);
    written.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    const HANDLE h =
        ::CreateFileW(longForm(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The two null pointers leave the creation and access times alone. Those stay at the moment of
    // the test, so a status that took the wrong one would not give the 2021 date.
    ASSERT_TRUE(::SetFileTime(h, nullptr, nullptr, &written));
    ::CloseHandle(h);
    const auto s = fs::status(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->modifiedSeconds, 1'614'902'400);
}

} // namespace
} // namespace tandrel
