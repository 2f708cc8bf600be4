#include "core/volumes.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(Volumes, VolumeOfIsTheLongestRootAtASeparatorBoundary)
{
    const Volumes v({"/", "/mnt/usb", "/mnt/usb/inner", "/media/cd"});
    EXPECT_EQ(v.volumeOf("/"), "/");
    EXPECT_EQ(v.volumeOf("/usr/lib"), "/");
    EXPECT_EQ(v.volumeOf("/mnt"), "/");
    EXPECT_EQ(v.volumeOf("/mnt/usb"), "/mnt/usb");
    EXPECT_EQ(v.volumeOf("/mnt/usb/x"), "/mnt/usb");
    EXPECT_EQ(v.volumeOf("/mnt/usbx"), "/");
    EXPECT_EQ(v.volumeOf("/mnt/usb/inner/deep"), "/mnt/usb/inner");
    EXPECT_EQ(v.volumeOf("/mnt/usb/innerx"), "/mnt/usb");
    EXPECT_EQ(v.volumeOf("/media/CD"), "/"); // file names keep their case
}

TEST(Volumes, EachVolumeRemembersItsOwnCurrentFolder)
{
    Volumes v({"/", "/mnt/usb"});
    EXPECT_EQ(v.currentFolder("/"), "/");
    EXPECT_EQ(v.currentFolder("/mnt/usb"), "/mnt/usb");

    v.enter("/usr/lib");
    v.enter("/mnt/usb/drivers");
    EXPECT_EQ(v.currentFolder("/"), "/usr/lib");
    EXPECT_EQ(v.currentFolder("/mnt/usb"), "/mnt/usb/drivers");

    v.enter("/mnt/usb");
    EXPECT_EQ(v.currentFolder("/mnt/usb"), "/mnt/usb");
    EXPECT_EQ(v.currentFolder("/"), "/usr/lib");
}

TEST(Volumes, SystemVolumesStartWithTheRoot)
{
    const auto& roots = Volumes::system().roots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), "/");
    EXPECT_EQ(&Volumes::system(), &Volumes::system());
}

} // namespace
} // namespace tandrel
