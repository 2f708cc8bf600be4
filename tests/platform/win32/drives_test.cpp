/*
 * Checks drive descriptions against the machine's own drives: the roots the system lists go
 * through describeDrives, and a root missing from that list goes to driveKind.
 */
#include "core/fs.h"
#include "platform/win32/drives.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tandrel {
namespace {

TEST(Drives, EachLetterOfTheSystemComesWithItsKindAndALowerCaseLabel)
{
    const auto drives = describeDrives(fs::volumeRoots());
    const auto c =
        std::find_if(drives.begin(), drives.end(), [](const Drive& d) { return d.root == "C:\\"; });
    ASSERT_NE(c, drives.end());
    EXPECT_EQ(c->kind, DriveKind::fixed);
    EXPECT_EQ(c->label(), "c:");
    for (const Drive& drive : drives)
        EXPECT_NE(drive.kind, DriveKind::unknown) << drive.root;
}

TEST(Drives, ALetterWithNoDriveIsOfNoKind)
{
    const auto roots = fs::volumeRoots();
    // Tries Y down to E and tests the first letter missing from roots. With all of them taken
    // there is nothing to ask about, so the test is skipped, not failed.
    for (char letter = 'Y'; letter > 'D'; --letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) {
            EXPECT_EQ(driveKind(root), DriveKind::unknown) << root;
            return;
        }
    }
    GTEST_SKIP() << "every letter is taken";
}

} // namespace
} // namespace tandrel
