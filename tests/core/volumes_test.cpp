/*
 * Checks how a path is mapped to the volume root that holds it, and how a current folder is kept
 * for each root. The first two tests build their own root lists; the others use the shared object
 * behind Volumes::system(). The last one needs that object still waiting for its roots.
 */
#include "core/volumes.h"
#include "support/native_path.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

using test::nativePath;

TEST(Volumes, VolumeOfIsTheLongestRootAtASeparatorBoundary)
{
    const Volumes v(
        {nativePath("/"), nativePath("/mnt/usb"), nativePath("/mnt/usb/inner"), nativePath("/media/cd")});
    EXPECT_EQ(v.volumeOf(nativePath("/")), nativePath("/"));
    EXPECT_EQ(v.volumeOf(nativePath("/usr/lib")), nativePath("/"));
    EXPECT_EQ(v.volumeOf(nativePath("/mnt")), nativePath("/"));
    EXPECT_EQ(v.volumeOf(nativePath("/mnt/usb")), nativePath("/mnt/usb"));
    EXPECT_EQ(v.volumeOf(nativePath("/mnt/usb/x")), nativePath("/mnt/usb"));
    // The text /mnt/usb is a prefix here as well, but the next character is x and not a separator,
    // so only / remains.
    EXPECT_EQ(v.volumeOf(nativePath("/mnt/usbx")), nativePath("/"));
    EXPECT_EQ(v.volumeOf(nativePath("/mnt/usb/inner/deep")), nativePath("/mnt/usb/inner"));
    EXPECT_EQ(v.volumeOf(nativePath("/mnt/usb/innerx")), nativePath("/mnt/usb"));
    EXPECT_EQ(v.volumeOf(nativePath("/media/CD")), nativePath("/")); // file names keep their case
}

TEST(Volumes, EachVolumeRemembersItsOwnCurrentFolder)
{
    Volumes v({nativePath("/"), nativePath("/mnt/usb")});
    EXPECT_EQ(v.currentFolder(nativePath("/")), nativePath("/"));
    EXPECT_EQ(v.currentFolder(nativePath("/mnt/usb")), nativePath("/mnt/usb"));

    v.enter(nativePath("/usr/lib"));
    v.enter(nativePath("/mnt/usb/drivers"));
    EXPECT_EQ(v.currentFolder(nativePath("/")), nativePath("/usr/lib"));
    EXPECT_EQ(v.currentFolder(nativePath("/mnt/usb")), nativePath("/mnt/usb/drivers"));

    // Entering the root itself replaces drivers as this volume's current folder and leaves the
    // other volume alone.
    v.enter(nativePath("/mnt/usb"));
    EXPECT_EQ(v.currentFolder(nativePath("/mnt/usb")), nativePath("/mnt/usb"));
    EXPECT_EQ(v.currentFolder(nativePath("/")), nativePath("/usr/lib"));
}

TEST(Volumes, SystemVolumesStartWithTheRoot)
{
    const auto& roots = Volumes::system().roots();
    ASSERT_FALSE(roots.empty());
#ifdef _WIN32
    for (const auto& root : roots) // the drive letters
        EXPECT_TRUE(root.size() == 3 && root[0] >= 'A' && root[0] <= 'Z' && root.substr(1) == ":\\") << root;
#else
    EXPECT_EQ(roots.front(), "/");
#endif
    EXPECT_EQ(&Volumes::system(), &Volumes::system());
}

#ifndef _WIN32
// Until the mount table has been read the system's volumes are the root alone; a folder entered
// meanwhile becomes its own volume's current folder once the roots come, and they come once.
TEST(Volumes, TheSystemsRootsAreTakenOnceAndKeepTheFoldersEntered)
{
    Volumes& system = Volumes::system();
    // The object is shared by the whole process and takes its roots once, so its waiting state is
    // copied and put back at the end. The checks after the first change are EXPECTs, which do not
    // leave the test early.
    const Volumes saved = system;
    ASSERT_TRUE(system.waitingForSystem());
    EXPECT_EQ(system.roots(), std::vector<std::string>{"/"});
    // With / as the only root this folder belongs to /. Once /mnt/usb arrives the folder counts as
    // its current one, and / is back at its own root.
    system.enter("/mnt/usb/drivers");
    system.takeSystemRoots({"/", "/mnt/usb"});
    EXPECT_FALSE(system.waitingForSystem());
    EXPECT_EQ(system.roots(), (std::vector<std::string>{"/", "/mnt/usb"}));
    EXPECT_EQ(system.currentFolder("/mnt/usb"), "/mnt/usb/drivers");
    EXPECT_EQ(system.currentFolder("/"), "/");
    system.takeSystemRoots({"/"});
    EXPECT_EQ(system.roots().size(), 2u);
    system = saved;
}
#endif

} // namespace
} // namespace tandrel
