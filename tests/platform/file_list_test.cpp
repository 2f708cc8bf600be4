/*
 * Tests the list of files that match a mask in one folder. The fixture builds a small temporary
 * tree, and the tests point the list at it by path, by a listing handed over, or by volume, then
 * compare the names and count the changed() signals. A thread through them is that folder, mask
 * and names change together or not at all, whether a reading fails at once, fails later or is
 * overtaken. Gates hold a listing back where a test needs to look at the time in between.
 */
#include "core/error.h"
#include "core/volumes.h"
#include "platform/error_report.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "support/expect_error.h"
#include "support/gated_listing.h"
#include "support/patience.h"
#include "support/temp_folder.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tandrel {
namespace {

namespace stdfs = std::filesystem;

class FileListWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_ = tmp_.path();
        stdfs::create_directories(base_ + "/other");
        // With the default mask three of these five are listed: b.DLL, a.exe and Setup.EXE. The
        // text file fails the mask, and .hidden.exe matches it but is left out as hidden.
        for (const char* name : {"b.DLL", "a.exe", "notes.txt", "Setup.EXE", ".hidden.exe"})
            touch(base_ + "/" + name);
        touch(base_ + "/other/only.exe");
    }

    static void touch(const std::string& path) { std::ofstream(path) << "x"; }

    // Reads through item(), the widget's own access by index, whereas shown() goes through the
    // model a view draws from. Comparing both catches a model that has fallen out of step.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int k = 0; k < list_.count(); ++k)
            out.push_back(list_.item(k));
        return out;
    }

    // What a person would read in the list, model and all.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (int r = 0; r < list_.model()->rowCount(); ++r)
            out.push_back(list_.model()->index(r, 0).data().toString().toStdString());
        return out;
    }

    // Declared before the list, so the folder is removed only after the widget has gone.
    test::TempFolder tmp_;
    std::string base_;
    tandrel::FileListWidget list_;
};

TEST_F(FileListWidget, StartsInTheCurrentFolderWithTheDefaultMask)
{
    const tandrel::FileListWidget fresh;
    EXPECT_EQ(fresh.directory(), stdfs::current_path().string());
    EXPECT_EQ(fresh.mask(), "*.exe;*.dll;*.drv;*.ocx;*.vxd");
}

TEST_F(FileListWidget, ReadsMatchingFilesSortedAndRaisesChangedOncePerReRead)
{
    QSignalSpy spy(&list_, &tandrel::FileListWidget::changed);
    list_.applyFilePath(base_);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(list_.directory(), base_);
    // The order ignores letter case: by bytes, Setup.EXE would come first, as capitals sort before
    // small letters.
    const std::vector<std::string> expected{"a.exe", "b.DLL", "Setup.EXE"};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(shown(), expected);

    touch(base_ + "/c.ocx");
    list_.reread();
    // The count is a running total: one for the first reading and one for this re-read, although
    // only one name was added.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.exe", "b.DLL", "c.ocx", "Setup.EXE"}));
}

TEST_F(FileListWidget, FilledFromTheFolderListsListingItShowsWhatItsOwnReadingWould)
{
    tandrel::FolderListWidget folders;
    folders.setDirectory(base_);
    auto listing = folders.takeListing();
    // The optional is empty when there is nothing to hand over, so it must be checked before the
    // move below.
    ASSERT_TRUE(listing.has_value());
    EXPECT_FALSE(folders.takeListing().has_value()); // handed over once

    QSignalSpy spy(&list_, &tandrel::FileListWidget::changed);
    list_.applyListing(base_, std::move(*listing));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(list_.directory(), base_);
    // Kept before the re-read replaces the names, so that the two ways of filling the list can be
    // compared.
    const auto fromListing = names();
    list_.reread();
    EXPECT_EQ(fromListing, names()); // hidden files, folders and the mask as a reading has them
    EXPECT_EQ(fromListing, (std::vector<std::string>{"a.exe", "b.DLL", "Setup.EXE"}));
}

TEST_F(FileListWidget, ReadsAgainOnlyForAnotherMaskOrFolder)
{
    list_.applyFilePath(base_);
    QSignalSpy spy(&list_, &tandrel::FileListWidget::changed);

    // None of these four calls may read again: the mask is equal, and the three paths name the
    // same folder once the trailing slash and the "other/.." are resolved.
    list_.setMask(list_.mask());
    list_.applyFilePath(base_);
    list_.applyFilePath(base_ + "/");
    list_.applyFilePath(base_ + "/other/..");
    EXPECT_EQ(spy.count(), 0);

    list_.setMask("*.exe");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.exe", "Setup.EXE"}));
    // Letter case counts for the mask text, though not for matching.
    list_.setMask("*.EXE");
    EXPECT_EQ(spy.count(), 2);
    // The names are the same as before, so only the signal count shows that a reading took place.
    EXPECT_EQ(names(), (std::vector<std::string>{"a.exe", "Setup.EXE"}));

    list_.applyFilePath(base_ + "/other");
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(names(), std::vector<std::string>{"only.exe"});
}

TEST_F(FileListWidget, MaskForNextReadWaitsForTheReRead)
{
    list_.applyFilePath(base_);
    QSignalSpy spy(&list_, &tandrel::FileListWidget::changed);
    list_.setMaskForNextRead("*.txt");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(list_.mask(), "*.txt");
    // Still the three names of the old mask: mask() already gives the new text while the names
    // wait for reread().
    EXPECT_EQ(list_.count(), 3);

    list_.reread();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"notes.txt"});
}

TEST_F(FileListWidget, FailedReReadChangesNothing)
{
    list_.applyFilePath(base_);
    QSignalSpy spy(&list_, &tandrel::FileListWidget::changed);
    // The failure is thrown to the caller here, not sent to the reporter, and the list stays on
    // the folder it had.
    EXPECT_ERROR_MSG(list_.applyFilePath(base_ + "/missing"), IoError, "File not found");
    EXPECT_EQ(list_.directory(), base_);

    const std::string gone = base_ + "/other";
    list_.applyFilePath(gone);
    stdfs::remove_all(gone);
    // Entering the folder raised changed() once, so the spy is emptied to count only what the
    // failing calls do.
    spy.clear();
    EXPECT_THROW(list_.setMask("*.dll"), IoError);
    EXPECT_THROW(list_.reread(), IoError);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(list_.mask(), "*.exe;*.dll;*.drv;*.ocx;*.vxd");
    // The folder no longer exists, yet its last good reading stays in the list.
    EXPECT_EQ(names(), std::vector<std::string>{"only.exe"});

    // The mask was not taken, so asking for it again retries once the folder is back.
    stdfs::create_directory(gone);
    touch(gone + "/lib.dll");
    list_.setMask("*.dll");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"lib.dll"});
}

TEST_F(FileListWidget, ItemOutsideTheListIsAnIndexError)
{
    list_.applyFilePath(base_);
    EXPECT_EQ(list_.item(2), "Setup.EXE");
    // Three names give the valid indexes 0 to 2, so these are the nearest values outside on either
    // side. The message carries the index asked for.
    for (int k : {-1, 3})
        EXPECT_ERROR_MSG(list_.item(k), Error, "List index out of bounds (" + std::to_string(k) + ")");
}

TEST_F(FileListWidget, SetDriveMovesOnlyToAnotherVolume)
{
    // The volumes are shared by the whole program, so a copy is kept and put back at the end for
    // the tests that follow.
    Volumes saved = Volumes::system();
    const std::string volume = base_ + "/other";
    // The subfolder lies below both roots and base_ only below "/", so the deeper root has to win
    // when a path's volume is looked up.
    Volumes::system() = Volumes({"/", volume});

    list_.applyFilePath(base_);
    QSignalSpy spy(&list_, &tandrel::FileListWidget::changed);
    list_.setDrive("/");
    // base_ is already on "/", so asking for that volume must not move the list to its root.
    EXPECT_EQ(spy.count(), 0);

    // A volume not entered yet: its root.
    list_.setDrive(volume);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(list_.directory(), volume);
    EXPECT_EQ(names(), std::vector<std::string>{"only.exe"});

    // Back to the volume's remembered folder.
    Volumes::system().enter(base_);
    // enter() above made base_ the current folder of "/", so the list goes there and not to the
    // root itself.
    list_.setDrive("/");
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(list_.directory(), base_);
    Volumes::system() = saved;
}

TEST_F(FileListWidget, KeyboardSelectionRaisesChangedButFocusDoesNot)
{
    list_.applyFilePath(base_);
    QSignalSpy spy(&list_, &tandrel::FileListWidget::changed);
    list_.show();
    // Focus can only be given to a window that is on screen, so the test waits for it before
    // asking.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    list_.activateWindow();
    list_.setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(list_.hasFocus());
    EXPECT_EQ(spy.count(), 0);

    QTest::keyClick(&list_, Qt::Key_Down);
    EXPECT_EQ(spy.count(), 1);
    QTest::keyClick(&list_, Qt::Key_End);
    EXPECT_EQ(spy.count(), 2);
    // End lands on the last of the three rows, index 2.
    EXPECT_EQ(list_.currentIndex().row(), 2);

    // A re-read resets the selection silently: one changed() for the re-read only.
    list_.reread();
    EXPECT_EQ(spy.count(), 3);
}

// How fast is bench/file_list_bench's to measure.
TEST_F(FileListWidget, TenThousandNamesReadAndShow)
{
    const std::string big = base_ + "/big";
    stdfs::create_directory(big);
    constexpr int count = 10000;
    // Starting at 100000 gives every number six digits, so sorting by text is also sorting by
    // number. The last name is 100000 + 9999, hence m109999.dll.
    for (int i = 0; i < count; ++i)
        touch(big + "/m" + std::to_string(100000 + i) + ".dll");
    list_.resize(200, 100);
    list_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));

    list_.applyFilePath(big);
    // Scrolling to the end before the re-read makes the view lay out the last rows, and has it
    // scrolled far down when the names are replaced.
    list_.scrollToBottom();
    QCoreApplication::processEvents();
    list_.reread();
    QCoreApplication::processEvents();
    ASSERT_EQ(list_.count(), count);
    EXPECT_EQ(list_.item(count - 1), "m109999.dll");
    EXPECT_EQ(list_.model()->index(count - 1, 0).data().toString(), "m109999.dll");
}

} // namespace
} // namespace tandrel

namespace tandrel {
namespace {

TEST_F(FileListWidget, AScreenReaderIsToldTheListIsUnseenAndWalksNoNames)
{
    list_.applyFilePath(base_);
    ASSERT_EQ(list_.count(), 3);
    list_.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list_);
    ASSERT_NE(iface, nullptr);
    // The list has been shown, so this state is what the widget's accessible interface chooses to
    // say, not a result of being hidden.
    EXPECT_TRUE(iface->state().invisible);
    EXPECT_FALSE(iface->state().focusable);
    EXPECT_EQ(iface->childCount(), 0);
}

// A re-read whose listing has not come changes nothing until it comes; a listing handed
// over meanwhile supersedes it, with the mask it asked for; a failure changes nothing.
TEST_F(FileListWidget, AReReadThatGoesOnWithoutItsListingChangesNothingUntilItComes)
{
    list_.applyFilePath(base_);
    std::vector<std::string> reported;
    setErrorReporter([&](const std::string& m) { reported.push_back(m); });
    test::GatedListings gates;
    // With the gate closed the listing cannot finish, so setMask() returns while the reading is
    // still under way.
    gates.close(base_);
    QSignalSpy changed(&list_, &tandrel::FileListWidget::changed);
    QSignalSpy failed(&list_, &tandrel::FileListWidget::readFailed);

    list_.setMask("*.exe");
    EXPECT_TRUE(list_.reading());
    // The old mask is still given, because a new one is taken only together with the names it
    // selects.
    EXPECT_EQ(list_.mask(), "*.exe;*.dll;*.drv;*.ocx;*.vxd");
    EXPECT_EQ(list_.count(), 3);
    gates.open(base_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, test::patienceMs));
    EXPECT_EQ(names(), (std::vector<std::string>{"a.exe", "Setup.EXE"}));
    EXPECT_EQ(list_.mask(), "*.exe");

    gates.close(base_);
    list_.setMask("*.dll");
    // The handed-over listing is filtered with "*.dll", the mask of the reading it replaces, not
    // with "*.exe", which mask() still gave.
    list_.applyListing(base_, fs::listFolder(base_));
    EXPECT_FALSE(list_.reading());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(names(), std::vector<std::string>{"b.DLL"});
    EXPECT_EQ(list_.mask(), "*.dll");
    gates.open(base_);
    // The overtaken reading is let through to its end and the events are run, so a late result
    // would have had its chance to raise a third changed().
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.listed(base_) == 2; }, test::patienceMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 2);

    const std::string other = base_ + "/other";
    gates.close(other);
    list_.applyFilePath(other);
    // Removed while the gate is closed, so the reading has begun but fails once let go. By then
    // the caller has returned, so the error goes to the reporter and readFailed() instead of being
    // thrown.
    stdfs::remove_all(other);
    gates.open(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, test::patienceMs));
    EXPECT_EQ(reported, std::vector<std::string>{"File not found"});
    EXPECT_EQ(list_.directory(), base_);
    EXPECT_EQ(names(), std::vector<std::string>{"b.DLL"});
    EXPECT_EQ(changed.count(), 2);
    setErrorReporter({});
}

} // namespace
} // namespace tandrel
