/*
 * Checks the file system layer: joining and normalizing paths, reading modules at given offsets,
 * listing folders, and finding the mounted volumes. Paths are written the POSIX way and mostly
 * pass through nativePath, so one expectation serves both systems. Modules are opened both by
 * their whole path and through a ModuleFolders object kept across calls, and the two must agree.
 * The mount table parser reads from a stream, so its cases do not depend on the machine that runs
 * them.
 */
#include "core/error.h"
#include "core/fs.h"
#include "support/expect_error.h"
#include "support/native_path.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <sstream>

namespace tandrel {
namespace {

TEST(FileSystem, PathsGetOneSeparatorAndARootKeepsItsOwn)
{
    // The root already ends in a separator, so none is added: the result is "/setup.exe", not
    // "//setup.exe".
    EXPECT_EQ(fs::joinPath(test::nativePath("/"), "setup.exe"), test::nativePath("/setup.exe"));
    EXPECT_EQ(fs::joinPath(test::nativePath("/usr/lib"), "a.dll"), test::nativePath("/usr/lib/a.dll"));
    // A module's name in a subfolder, as a list writes it, becomes a path of this system.
    EXPECT_EQ(fs::joinRelative(test::nativePath("/usr/"), "lib/x/a.dll"),
              test::nativePath("/usr/lib/x/a.dll"));
    EXPECT_EQ(fs::lastComponent(test::nativePath("/usr/lib")), "lib");
    // A root has no last component, and the answer is an empty string rather than the separator.
    EXPECT_EQ(fs::lastComponent(test::nativePath("/")), "");
    // The doubled separator shrinks to one, "." disappears and "x/.." cancels out, leaving
    // /usr/lib. In the next case ".." has nothing above the root to climb to and stays there.
    EXPECT_EQ(fs::normalFolder(test::nativePath("/usr//lib/./x/..")), test::nativePath("/usr/lib"));
    EXPECT_EQ(fs::normalFolder(test::nativePath("/..")), test::nativePath("/"));
    EXPECT_EQ(fs::normalFolder(test::nativePath("/tmp/A/")), test::nativePath("/tmp/A"));
}

TEST(FileSystem, PositionedReadsStopAtTheEnd)
{
    test::TempFolder temp;
    const std::string path = temp.write("f.bin", "0123456789");
    // Starts at a value that is not success, so that the 0 expected below proves that open sets
    // it.
    int err = -1;
    auto file = fs::ModuleFile::open(path, err);
    ASSERT_TRUE(file);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(file->size(), 10u);
    char buf[8] = {};
    // Eight bytes are asked for at offset 6 of a file of 10, and the 4 that remain are given: a
    // short count marks the end and is not an error.
    EXPECT_EQ(file->readAt(6, buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(file->readAt(10, buf, 1), 0u);
    // The offset is 2^64 - 3, and adding the length 4 wraps around to 1. A bounds check that
    // compares this sum with the size would let the read through.
    EXPECT_EQ(file->readAt(~0ull - 2, buf, 4), 0u);

    // A folder opens on POSIX, and says what it is when asked; its reads give nothing.
    if (auto folder = fs::ModuleFile::open(temp.path(), err)) {
        EXPECT_TRUE(folder->status().isDirectory);
        EXPECT_EQ(folder->readAt(0, buf, 1), 0u);
    } else {
        // Where a folder does not open at all, the error has to be the one code that callers know
        // a folder by.
        EXPECT_EQ(err, folderErrorCode);
    }
    EXPECT_FALSE(fs::ModuleFile::open(temp.path() + "/none", err));
    EXPECT_EQ(err, ENOENT);
}

// Every path opened again and again through the reading's folders, in turn with the others
// so that each folder is held and given up, opens as it does whole: file, kind, error.
TEST(FileSystem, ModulesOpenedUnderTheirFolderOpenAsTheirWholePath)
{
    test::TempFolder temp;
    const std::string dir = temp.path();
    // The two modules differ in size, 4 bytes here and 2 for sub/b.dll, so opening one in place of
    // the other shows in the size check below.
    temp.write("a.dll", "0123");
    fs::makeFolders(fs::joinPath(dir, "sub"));
    temp.write(fs::joinRelative("sub", "b.dll"), "01");
    // Beside the plain modules stand the ways to fail or surprise: a missing file, a folder, a
    // file in a missing folder, a file used as a folder, and a path that ends in a separator and
    // so has no last component.
    std::vector<std::string> paths = {
        fs::joinPath(dir, "a.dll"),
        fs::joinRelative(dir, "sub/b.dll"),
        fs::joinPath(dir, "none.dll"),
        fs::joinPath(dir, "sub"),
        fs::joinRelative(dir, "gone/a.dll"),
        fs::joinRelative(dir, "a.dll/x.dll"),
        fs::joinPath(dir, "sub") + fs::separator,
    };
#ifndef _WIN32
    ASSERT_EQ(::symlink("a.dll", (dir + "/link.dll").c_str()), 0);
    ASSERT_EQ(::symlink("none.dll", (dir + "/dangling.dll").c_str()), 0);
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so an open
    // that blocks would hang the test.
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    paths.push_back(dir + "/link.dll");
    paths.push_back(dir + "/dangling.dll");
    paths.push_back(dir + "/fifo");
    // With its folder in front the whole path is longer than longestPath(), though the name alone
    // is not. Opening the name under a held folder must still give the error of the whole path.
    paths.push_back(dir + "/" + std::string(fs::longestPath(), 'x'));
#endif
    // One object serves all the rounds, so the folder held after one path is what the next path
    // meets. Made anew for each open, it would never have a folder to reuse or to give up.
    fs::ModuleFolders folders;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& path : paths) {
            // Twice running, so that the second is opened under the folder held.
            for (int again = 0; again < 2; ++again) {
                // Both start at -1, so if just one of the two opens leaves its error unset, the
                // comparison fails.
                int wholeErr = -1;
                int err = -1;
                const auto whole = fs::ModuleFile::open(path, wholeErr);
                const auto file = folders.open(path, err);
                EXPECT_EQ(err, wholeErr) << path;
                // This has to end the test on a mismatch, because the lines below test file alone
                // and then use whole as well.
                ASSERT_EQ(bool(file), bool(whole)) << path;
                if (file) {
                    EXPECT_EQ(file->status().isRegular, whole->status().isRegular) << path;
                    EXPECT_EQ(file->size(), whole->size()) << path;
                }
            }
        }
    }
}

TEST(FileSystem, UnreadableFoldersRaiseTheUsersMessages)
{
    test::TempFolder temp;
#ifdef _WIN32
    EXPECT_IO_ERROR(fs::listFolder(temp.path() + "/none"), 3, "Invalid filename"); // Windows's own answer
#else
    EXPECT_IO_ERROR(fs::listFolder(temp.path() + "/none"), ENOENT, "File not found");
#endif
    EXPECT_THROW(fs::checkFolderReadable(temp.path() + "/none/deeper"), IoError);
    EXPECT_NO_THROW(fs::checkFolderReadable(temp.path()));
    temp.write("sub/file", "x");
    // Only sub is expected: the listing goes one level deep and does not report the file inside.
    const auto entries = fs::listFolder(temp.path());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "sub");
    EXPECT_TRUE(entries[0].isDirectory);
}

#ifndef _WIN32
// Links are the entries a local listing gives no final type for: they take the same stats
// as a mount's untyped entries, whether one after another or by many threads.
TEST(FileSystem, EntriesOfNoGivenTypeAreTypedByTheirStatsAloneOrInParallel)
{
    test::TempFolder temp;
    temp.write("file.dll", "x");
    temp.write("folder/inner", "x");
    std::vector<std::pair<std::string, std::string>> links; // name, what it names
    // This makes 150 * 3 = 450 links, and the first letter of each name says what it leads to: f a
    // file, d a folder, x nothing.
    for (int i = 0; i < 150; ++i) {
        const std::string n = std::to_string(i);
        links.push_back({"f" + n, "file.dll"});
        links.push_back({"d" + n, "folder"});
        links.push_back({"x" + n, "missing"});
    }
    for (const auto& [name, target] : links)
        ASSERT_EQ(::symlink(target.c_str(), (temp.path() + "/" + name).c_str()), 0);

    // Both ways of typing must give the same answers for the same folder.
    for (const auto typing : {fs::ListingTyping::adaptive, fs::ListingTyping::parallel}) {
        const auto entries = fs::listFolder(temp.path(), typing);
        // The two added are file.dll and folder, the real entries beside the links.
        ASSERT_EQ(entries.size(), links.size() + 2);
        for (const auto& e : entries) {
            // The real entries get capital letters of their own, since both names begin with f and
            // would otherwise pass for links to a file.
            const char kind = e.name == "file.dll" ? 'F' : e.name == "folder" ? 'D' : e.name[0];
            SCOPED_TRACE(e.name);
            EXPECT_EQ(e.isLink, kind == 'f' || kind == 'd' || kind == 'x');
            // A link reports the type of its target while isLink stays set; one that leads nowhere
            // is a link and neither of the other two.
            EXPECT_EQ(e.isRegular, kind == 'f' || kind == 'F');
            EXPECT_EQ(e.isDirectory, kind == 'd' || kind == 'D');
        }
    }
}
#endif

// A mount table as text, one mount per line with the mount point in the second field, and the
// roots expected from it in order.
struct MountCase {
    const char* table;
    std::vector<std::string> roots;
};

class MountPoints : public ::testing::TestWithParam<MountCase> {};

TEST_P(MountPoints, RootFirstThenEachDevicesMountPointOnce)
{
    std::istringstream table(GetParam().table);
    EXPECT_EQ(fs::parseMountPoints(table), GetParam().roots) << GetParam().table;
}

// The root comes first even when the table is empty or lists it last; the others keep the table's
// order, so /mnt/usb stays before /mnt/cd. The sysfs and tmpfs lines, which name no device under
// /dev, are left out. Blanks, tabs and backslashes in a mount point are written as octal escapes,
// 040, 011 and 134, and must be decoded, even a blank at the very end of the name.
INSTANTIATE_TEST_SUITE_P(Tables, MountPoints,
                         ::testing::Values(MountCase{"", {"/"}},
                                           MountCase{"sysfs /sys sysfs rw 0 0\n"
                                                     "/dev/sdb1 /mnt/usb vfat rw 0 0\n"
                                                     "/dev/sda1 / ext4 rw,relatime 0 0\n"
                                                     "tmpfs /run tmpfs rw 0 0\n",
                                                     {"/", "/mnt/usb"}},
                                           MountCase{"/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n"
                                                     "/dev/sdc1 /media/tab\\011and\\134slash ext4 rw 0 0\n"
                                                     "/dev/sdd1 /media/end\\040 ext4 rw 0 0\n",
                                                     {"/", "/media/My Disk", "/media/tab\tand\\slash",
                                                      "/media/end "}},
                                           // A mount point listed twice, and the root listed late, come once.
                                           MountCase{"/dev/sdb1 /mnt/usb vfat rw 0 0\n"
                                                     "/dev/sdc1 /mnt/cd iso9660 ro 0 0\n"
                                                     "/dev/sdb1 /mnt/usb vfat rw 0 0\n"
                                                     "/dev/sda1 / ext4 rw 0 0\n",
                                                     {"/", "/mnt/usb", "/mnt/cd"}}));

TEST(FileSystem, VolumesStartWithTheRoot)
{
    const auto roots = fs::volumeRoots();
    // Must end the test on failure, since front() on an empty vector is undefined.
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), test::nativePath("/")); // Wine's first drive is C:
}

} // namespace
} // namespace tandrel
