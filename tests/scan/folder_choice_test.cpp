/*
 * Checks what choosing a folder, a filter or a recent folder does to the scan before the first
 * timer step, while idle and in the middle of a scan. Idle choices scan inside the call that makes
 * them; choices made during a scan stop it through AbortScan and leave WaitTimer running for a
 * retry. Results are read from the status line, the grid and the recent folders. Tests of the idle
 * and running states begin with startIdleIn, which gets the first scan out of the way.
 */
#include "support/form_fixture.h"

#include "platform/drive_combo.h"
#include "platform/file_list.h"
#include "platform/filter_combo.h"
#include "platform/folder_list.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/filter_combo_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/recent_folders_combo_widget.h"
#include "platform/recent_folders_combo.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <QTimer>
#include <filesystem>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

// The folders hold different numbers of files, so a row count or status text tells which one was
// scanned. Each has more than ten, which midScan needs: progress past 0 first shows after the
// tenth file.
class FolderChoice : public ::testing::Test, public test::FormFixture {
protected:
    FolderChoice()
    {
        a = folderWithFiles("a", 40);
        b = folderWithFiles("b", 15);
        c = folderWithFiles("c", 12);
        temp.write("a/extra.exe", "");
        temp.write("a/other.ocx", "");
    }
    // Runs the timer step by hand instead of waiting for it; the first scan is finished when the
    // call returns. Clearing statusTexts leaves later checks only the texts of what the test does
    // next. A failed ASSERT here leaves this helper, not the calling test.
    void startIdleIn(const std::string& folder)
    {
        widgetOf(form->DirectoryList)->setDirectory(folder);
        form->WaitTimerTimer(form->WaitTimer);
        ASSERT_EQ(form->Status->text(), " Processed all files");
        statusTexts.clear();
    }
    // Does action in the middle of the next scan: when it shows its first progress.
    void midScan(std::function<void()> action) { whenStatusShows(" Processed 10 files", std::move(action)); }
    // In Qt, setCurrentIndex does not emit activated, which stands for a choice by the user, so it
    // is emitted by hand.
    void chooseFilter(int index)
    {
        widgetOf(form->FilterBox)->setCurrentIndex(index);
        emit widgetOf(form->FilterBox)->activated(index);
    }
    // Handles events until no scan runs and the watched timer has stopped. Scanning alone would
    // not do, as it is also false while a retry is merely pending. Call watchTimer first: with
    // busyTimer null the timer counts as stopped.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return !Scanning && !Form1Busy(); }, test::patienceMs));
    }
    static bool Form1Busy() { return busyTimer && busyTimer->isActive(); }
    void watchTimer() { busyTimer = form->WaitTimer; }
    // Leaves out the heading row, so an empty result counts as 0.
    int rows() const { return form->DataGrid->rowCount() - 1; }
    std::string historyAt(int i) const { return widgetOf(form->History)->itemText(i).toStdString(); }

    std::string a, b, c;
    // Static, so it can carry over from one test to the next; watchTimer points it at the timer of
    // the current form.
    static inline Timer* busyTimer = nullptr;
};

TEST_F(FolderChoice, WhileStartingChoicesOnlyPrepareTheFirstScan)
{
    widgetOf(form->DirectoryList)->setDirectory(b);
    chooseFilter(1); // *.exe
    // An abort pressed before the first scan does not stop that scan: it still ends with all files
    // processed.
    form->SpeedButton1Click(form->SpeedButton1);
    EXPECT_EQ(form->Status->text(), "Status");
    EXPECT_EQ(widgetOf(form->FileListBox)->mask(), "*.exe");
    watchTimer();
    settle();
    EXPECT_EQ(form->Status->text(), " Processed all files");
    EXPECT_EQ(widgetOf(form->FileListBox)->directory(), b);
    EXPECT_EQ(rows(), 0); // b holds no .exe
}

TEST_F(FolderChoice, IdleChoicesScanAtOnceAndRepeatedChoicesDoNot)
{
    startIdleIn(a);
    widgetOf(form->DirectoryList)->setDirectory(b);
    EXPECT_EQ(form->Status->text(), " Processed all files");
    EXPECT_EQ(rows(), 15);
    EXPECT_FALSE(form->WaitTimer->isActive());
    statusTexts.clear();
    // Both choices repeat what is in force, folder b and filter 0, so the status line must not
    // change at all.
    widgetOf(form->DirectoryList)->setDirectory(b);
    chooseFilter(0);
    EXPECT_TRUE(statusTexts.empty());
    chooseFilter(2); // *.dll: the same files, but another mask
    EXPECT_EQ(statusTexts.back(), " Processed all files");
}

// A folder change goes through the wait-timer step, which clears a pending stop; a filter
// choice does not, and its scan stops before the first file.
TEST_F(FolderChoice, PendingStopFromIdleAbortIsClearedByAFolderChangeAndStopsAFilterScan)
{
    startIdleIn(a);
    form->SpeedButton1Click(form->SpeedButton1);
    widgetOf(form->DirectoryList)->setDirectory(b);
    EXPECT_EQ(form->Status->text(), " Processed all files");
    EXPECT_EQ(rows(), 15);

    form->SpeedButton1Click(form->SpeedButton1);
    chooseFilter(2); // dll files (*.dll)
    EXPECT_EQ(form->Status->text(), " Scanning aborted");
    // The 15 rows are still there but blank: the scan clears the previous results before it acts
    // on the stop.
    EXPECT_EQ(rows(), 15);
    EXPECT_EQ(form->DataGrid->cell(0, 1), "");
    EXPECT_EQ(form->DataGrid->cell(1, 15), "");
    // The stopped scan resets the flag itself, so one press stops one scan.
    EXPECT_FALSE(AbortScan);

    chooseFilter(0); // the stop was spent: this one scans in full
    EXPECT_EQ(form->Status->text(), " Processed all files");
    // File names count from f000 and row 0 is the heading, so row 15 holds f014.dll.
    EXPECT_EQ(form->DataGrid->cell(0, 15), "f014.dll");
}

TEST_F(FolderChoice, FailedFilterChoiceShowsTheFilterInForceAgain)
{
    const std::string gone = folderWithFiles("vanishing", 3);
    startIdleIn(gone);
    // With the folder gone, reading it again for the new mask fails. There is no new list to scan,
    // so box and mask go back to entry 0 and the 3 rows of the earlier scan stay.
    std::filesystem::remove_all(gone);
    chooseFilter(1);
    EXPECT_EQ(errors, std::vector<std::string>{"File not found"});
    EXPECT_EQ(widgetOf(form->FilterBox)->currentIndex(), 0);
    EXPECT_EQ(widgetOf(form->FileListBox)->mask(), widgetOf(form->FilterBox)->maskAt(0));
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_EQ(rows(), 3);

    // By the keyboard, where the box moves its own entry before it tells of the choice.
    form->show();
    widgetOf(form->FilterBox)->setFocus();
    QTest::keyClick(widgetOf(form->FilterBox), Qt::Key_Down);
    QCoreApplication::processEvents();
    // The folder is still missing, so the key's move from entry 0 to 1 adds a second error to the
    // first and is undone too.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(widgetOf(form->FilterBox)->currentIndex(), 0);
}

TEST_F(FolderChoice, AbortDuringAScanStopsAtTheNextFile)
{
    startIdleIn(b);
    midScan([this] { form->SpeedButton1Click(form->SpeedButton1); });
    widgetOf(form->DirectoryList)->setDirectory(a);
    EXPECT_EQ(form->Status->text(), " Scanning aborted");
    // The stop comes after the tenth file: row 10 is filled and row 11 is blank.
    EXPECT_NE(form->DataGrid->cell(0, 10), "");
    EXPECT_EQ(form->DataGrid->cell(0, 11), "");
    // Unlike a folder or filter choice made during a scan, an abort schedules no retry.
    EXPECT_FALSE(form->WaitTimer->isActive());
}

TEST_F(FolderChoice, FolderChangesDuringAScanGiveOneRetryOfTheLastFolder)
{
    startIdleIn(c);
    // Inside a running scan a folder choice only sets AbortScan and starts the timer. The second
    // choice replaces the first, so one retry remains, for c.
    midScan([this] {
        widgetOf(form->DirectoryList)->setDirectory(b);
        EXPECT_TRUE(AbortScan);
        EXPECT_TRUE(form->WaitTimer->isActive());
        widgetOf(form->DirectoryList)->setDirectory(c);
    });
    widgetOf(form->DirectoryList)->setDirectory(a);
    EXPECT_EQ(form->Status->text(), " Scanning aborted");
    EXPECT_TRUE(form->WaitTimer->isActive()); // retry pending
    statusTexts.clear();
    watchTimer();
    settle();
    // The 12 is the file count of c; a retry of b would have begun with 15.
    EXPECT_EQ(statusTexts.front(), " Processed 0 files of 12");
    EXPECT_EQ(form->Status->text(), " Processed all files");
    EXPECT_EQ(widgetOf(form->FileListBox)->directory(), c);
    // a was recorded when its scan began; b was never scanned.
    EXPECT_EQ(historyAt(0), a);
    // findText gives -1 when no entry matches. c was already recorded by startIdleIn, so scanning
    // it again does not move it above a.
    EXPECT_EQ(widgetOf(form->History)->findText(QString::fromStdString(b)), -1);
}

TEST_F(FolderChoice, FilterChoiceDuringAScanIsRetriedWithTheNewMask)
{
    startIdleIn(b);
    midScan([this] { chooseFilter(1); });
    widgetOf(form->DirectoryList)->setDirectory(a);
    EXPECT_EQ(form->Status->text(), " Scanning aborted");
    watchTimer();
    settle();
    EXPECT_EQ(form->Status->text(), " Processed all files");
    // Of the files in a, only extra.exe fits *.exe; the .dll files and other.ocx drop out.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(form->DataGrid->cell(0, 1), "extra.exe");
}

TEST_F(FolderChoice, AbortWhileARetryIsPendingDoesNotStopTheRetry)
{
    startIdleIn(c);
    midScan([this] { widgetOf(form->DirectoryList)->setDirectory(b); });
    widgetOf(form->DirectoryList)->setDirectory(a);
    // The retry must still be pending here, or the press below would test an abort from idle
    // instead.
    ASSERT_TRUE(form->WaitTimer->isActive());
    // This stop does not last: the timer step clears it before the retry scans b.
    form->SpeedButton1Click(form->SpeedButton1);
    watchTimer();
    settle();
    EXPECT_EQ(form->Status->text(), " Processed all files");
    EXPECT_EQ(widgetOf(form->FileListBox)->directory(), b);
}

TEST_F(FolderChoice, ChoosingARecentFolderMovesTheFolderList)
{
    startIdleIn(a);
    widgetOf(form->DirectoryList)->setDirectory(b);
    ASSERT_EQ(historyAt(0), b);
    ASSERT_EQ(historyAt(1), a);
    widgetOf(form->History)->setCurrentIndex(1);
    emit widgetOf(form->History)->activated(1);
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), a);
    EXPECT_EQ(form->Status->text(), " Processed all files");
    // Known folders are selected where they stand.
    EXPECT_EQ(historyAt(0), b);
    EXPECT_EQ(widgetOf(form->History)->currentIndex(), 1);
    // Typed text selects no entry and changes nothing.
    widgetOf(form->History)->setEditText("/typed");
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), a);
}

TEST_F(FolderChoice, RecentFolderNamedInOtherBytesThanUtf8IsKeptAsItIs)
{
    // The byte 0xFF never occurs in valid UTF-8, so a path taken through text and back would name
    // another folder.
    const std::string odd = folderWithFiles("odd\xff", 2);
    startIdleIn(odd);
    widgetOf(form->DirectoryList)->setDirectory(a);
    widgetOf(form->DirectoryList)->setDirectory(odd);
    ASSERT_EQ(widgetOf(form->History)->count(), 2); // the same folder, not a look-alike
    widgetOf(form->DirectoryList)->setDirectory(a);
    widgetOf(form->History)->setCurrentIndex(1);
    emit widgetOf(form->History)->activated(1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), odd);
    // Only the shown text has U+FFFD, the bytes EF BF BD, in place of 0xFF; choosing the entry
    // still reached the real folder. Dropping the last letter of a leaves the parent path.
    EXPECT_EQ(widgetOf(form->History)->itemText(1).toStdString(),
              a.substr(0, a.size() - 1) + "odd\xEF\xBF\xBD");
}

TEST_F(FolderChoice, MissingRecentFolderIsReportedAndNothingMoves)
{
    const std::string gone = folderWithFiles("gone", 1);
    startIdleIn(gone);
    widgetOf(form->DirectoryList)->setDirectory(a);
    std::filesystem::remove_all(gone);
    statusTexts.clear();
    widgetOf(form->History)->setCurrentIndex(1);
    emit widgetOf(form->History)->activated(1);
    EXPECT_EQ(errors, std::vector<std::string>{"File not found"});
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), a);
    EXPECT_TRUE(statusTexts.empty());
    // The box stays on the entry that failed, whereas the filter box goes back to the one in
    // force.
    EXPECT_EQ(widgetOf(form->History)->currentIndex(), 1);
}

TEST_F(FolderChoice, FolderThatCannotBeEnteredIsNotLeftHighlighted)
{
    const std::string gone = folderWithFiles("a/gone", 1);
    startIdleIn(a);
    showWithoutScanning();
    const QList<QListWidgetItem*> found = widgetOf(form->DirectoryList)->findItems("gone", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QListWidgetItem* entry = found.front();
    // Removed only after the list has shown it, so the entry is stale when it is entered.
    std::filesystem::remove_all(gone);
    // Selected by a click, then entered by Enter.
    QTest::mouseClick(widgetOf(form->DirectoryList)->viewport(), Qt::LeftButton, {},
                      widgetOf(form->DirectoryList)->visualItemRect(entry).center());
    // The click only selects; the folder is entered by the Return key below.
    ASSERT_EQ(widgetOf(form->DirectoryList)->currentItem(), entry);
    QTest::keyClick(widgetOf(form->DirectoryList), Qt::Key_Return);
    EXPECT_EQ(errors, std::vector<std::string>{"File not found"});
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), a);
    ASSERT_NE(widgetOf(form->DirectoryList)->currentItem(), nullptr);
    // After the failure the highlight is back on the entry for a, the folder still open. Its path
    // is compared as bytes.
    EXPECT_EQ(widgetOf(form->DirectoryList)
                  ->currentItem()
                  ->data(FolderListWidget::PathRole)
                  .toByteArray()
                  .toStdString(),
              a);
    EXPECT_TRUE(statusTexts.empty());
}

TEST_F(FolderChoice, RecentFoldersKeepEightNewestFirst)
{
    startIdleIn(a);
    std::vector<std::string> folders;
    for (int i = 0; i < 9; ++i)
        folders.push_back(folderWithFiles("h" + std::to_string(i), 1));
    // The form is idle, so each folder is scanned and recorded before the next is chosen.
    for (const auto& f : folders)
        widgetOf(form->DirectoryList)->setDirectory(f);
    // Ten folders were scanned, a and then h0 to h8. Eight are kept, from h8 at entry 0 to h1 at
    // entry 7, so a and h0 have dropped out.
    ASSERT_EQ(widgetOf(form->History)->count(), 8);
    EXPECT_EQ(historyAt(0), folders[8]);
    EXPECT_EQ(historyAt(7), folders[1]);
    EXPECT_EQ(widgetOf(form->History)->findText(QString::fromStdString(a)), -1);
}

} // namespace
} // namespace tandrel
