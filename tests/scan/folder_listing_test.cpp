// The window while a folder it chose is still being listed: it answers, and what it shows
// once the listing comes is what a folder listed at once shows.
#include "support/form_fixture.h"

#include "core/fs.h"
#include "platform/file_list.h"
#include "platform/filter_combo.h"
#include "platform/folder_list.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/filter_combo_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/recent_folders_combo_widget.h"
#include "platform/qt/speed_button_widget.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/recent_folders_combo.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"
#include "support/gated_listing.h"

#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace tandrel {
namespace {

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

class FolderListing : public ::testing::Test, public test::FormFixture {
protected:
    FolderListing()
    {
        a = folderWithFiles("a", 12);
        b = folderWithFiles("b", 15);
        c = folderWithFiles("c", 3);
    }
    void startIdleIn(const std::string& folder)
    {
        widgetOf(form->DirectoryList)->setDirectory(folder);
        form->WaitTimerTimer(form->WaitTimer);
        ASSERT_EQ(form->Status->text(), " Processed all files");
        statusTexts.clear();
    }
    bool waitFor(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, test::patienceMs);
    }
    int rows() const { return form->DataGrid->rowCount() - 1; }

    std::string a, b, c;
};

TEST_F(FolderListing, WhileAFolderIsListedTheWindowPaintsAndAnswersThenScansIt)
{
    startIdleIn(a);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widgetOf(form.get())));
    test::GatedListings gates;
    gates.close(b);

    widgetOf(form->DirectoryList)->setDirectory(b);
    ASSERT_TRUE(waitFor([&] { return gates.arrived(b) == 1; }));
    // Blocked in the listing, yet the window repaints and takes the Abort button.
    PaintCounter painted(gridWidget(form->DataGrid)->viewport());
    gridWidget(form->DataGrid)->viewport()->update();
    ASSERT_TRUE(waitFor([&] { return painted.count > 0; }));
    QTest::mouseClick(buttonWidget(form->SpeedButton1), Qt::LeftButton);
    EXPECT_TRUE(AbortScan);
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), a);
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_EQ(rows(), 12);

    // Once listed, a folder change as any other: it clears the pending stop and scans.
    gates.open(b);
    ASSERT_TRUE(
        waitFor([&] { return form->Status->text() == " Processed all files" && !statusTexts.empty(); }));
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), b);
    EXPECT_EQ(widgetOf(form->FileListBox)->directory(), b);
    EXPECT_EQ(rows(), 15);
    EXPECT_EQ(form->DataGrid->cell(0, 15), "f014.dll");
    EXPECT_EQ(widgetOf(form->History)->itemText(0).toStdString(), b);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FolderListing, OfTwoChoicesStillBeingListedOnlyTheLastIsEnteredAndScanned)
{
    startIdleIn(a);
    test::GatedListings gates;
    gates.close(b);
    gates.close(c);
    widgetOf(form->DirectoryList)->setDirectory(b);
    widgetOf(form->DirectoryList)->setDirectory(c);
    gates.open(b);
    ASSERT_TRUE(waitFor([&] { return gates.listed(b) == 1; }));
    gates.open(c);
    ASSERT_TRUE(waitFor([&] { return widgetOf(form->FileListBox)->directory() == c && !Scanning; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), c);
    EXPECT_EQ(statusTexts, (std::vector<std::string>{" Processed 0 files of 3", " Processed all files"}));
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(widgetOf(form->History)->findText(QString::fromStdString(b)), -1);
}

// The first tick scans the folder the folder list shows; a folder chosen before it and
// still being listed is not shown yet, and is scanned once it is, not the one it replaces.
TEST_F(FolderListing, AStartFolderStillBeingListedAtTheFirstTickIsScannedOnceListed)
{
    test::GatedListings gates;
    gates.close(b);
    form->startIn(b);
    form->WaitTimerTimer(form->WaitTimer);
    EXPECT_FALSE(Ready);
    EXPECT_TRUE(form->WaitTimer->isActive());
    EXPECT_TRUE(statusTexts.empty());

    gates.open(b);
    ASSERT_TRUE(waitFor([&] { return form->Status->text() == " Processed all files"; }));
    EXPECT_EQ(widgetOf(form->FileListBox)->directory(), b);
    EXPECT_EQ(rows(), 15);
    EXPECT_FALSE(form->WaitTimer->isActive());
    EXPECT_EQ(statusTexts.front(), " Processed 0 files of 15");
}

// With the remembered folder still being listed at the first tick, a filter chosen then
// only prepares its scan: the folder the program started in is neither scanned nor recorded.
TEST_F(FolderListing, AFilterChosenWhileTheRememberedFolderIsListedWaitsForItsFirstScan)
{
    const std::string start = folderWithFiles("start", 4);
    temp.write("b/extra.exe", "");
    temp.write("tandrel.INI", "[History]\r\n0=" + b + "\r\nLast=0\r\n");
    struct StartedIn {
        std::filesystem::path before = std::filesystem::current_path();
        ~StartedIn() { std::filesystem::current_path(before); }
    } startedIn;
    std::filesystem::current_path(start);
    test::GatedListings gates;
    gates.close(b);
    restart();
    ASSERT_TRUE(waitFor([&] { return gates.arrived(b) == 1; }));
    form->WaitTimerTimer(form->WaitTimer);
    widgetOf(form->FilterBox)->setCurrentIndex(2); // *.dll
    emit widgetOf(form->FilterBox)->activated(2);
    ASSERT_TRUE(waitFor([&] {
        return widgetOf(form->FileListBox)->mask() == "*.dll" && !widgetOf(form->FileListBox)->reading();
    }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_EQ(widgetOf(form->History)->count(), 1);

    gates.open(b);
    ASSERT_TRUE(waitFor([&] { return form->Status->text() == " Processed all files"; }));
    EXPECT_EQ(statusTexts.front(), " Processed 0 files of 15");
    EXPECT_EQ(widgetOf(form->FileListBox)->directory(), b);
    EXPECT_EQ(rows(), 15); // not extra.exe
    ASSERT_EQ(widgetOf(form->History)->count(), 1);
    EXPECT_EQ(widgetOf(form->History)->itemText(0).toStdString(), b);
}

// A file named on the command line or dropped stands for its folder, asked and listed alike
// away from the window.
TEST_F(FolderListing, AFileOpenedWhileItsFolderIsListedStandsForThatFolder)
{
    startIdleIn(a);
    test::GatedListings gates;
    gates.close(b);
    form->openFolder(b + "/f003.dll");
    ASSERT_TRUE(waitFor([&] { return gates.arrived(b) == 1; }));
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), a);
    gates.open(b);
    ASSERT_TRUE(waitFor([&] { return widgetOf(form->FileListBox)->directory() == b && !Scanning; }));
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), b);
    EXPECT_EQ(rows(), 15);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FolderListing, AFilterChoiceWhoseReReadFailsLaterShowsTheFilterInForceAgain)
{
    startIdleIn(c);
    test::GatedListings gates;
    gates.close(c);
    widgetOf(form->FilterBox)->setCurrentIndex(1);
    emit widgetOf(form->FilterBox)->activated(1);
    ASSERT_TRUE(waitFor([&] { return gates.arrived(c) == 1; }));
    EXPECT_EQ(widgetOf(form->FilterBox)->currentIndex(), 1);

    std::filesystem::remove_all(c);
    gates.open(c);
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(errors, std::vector<std::string>{"File not found"});
    EXPECT_EQ(widgetOf(form->FilterBox)->currentIndex(), 0);
    EXPECT_EQ(widgetOf(form->FileListBox)->mask(), widgetOf(form->FilterBox)->maskAt(0));
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_EQ(rows(), 3);
}

// A folder that matches the mask is no file: no row, as the listing types it. One that was
// a file when listed and a folder when read is told by the reader's own open.
TEST_F(FolderListing, AFolderNamedLikeAModuleHasNoRowAndOneThatTurnsIntoAFolderReadsAsUnreadable)
{
    temp.makeFolder("a/folder.dll");
    startIdleIn(a);
    EXPECT_EQ(rows(), 12);
    EXPECT_EQ(widgetOf(form->DirectoryList)->findItems("folder.dll", Qt::MatchExactly).size(), 1);

    auto entries = fs::listFolder(a);
    std::filesystem::remove(a + "/f000.dll");
    temp.makeFolder("a/f000.dll");
    widgetOf(form->FileListBox)->applyListing(a, std::move(entries));
    ASSERT_EQ(form->Status->text(), " Processed all files");
    EXPECT_EQ(rows(), 12);
    EXPECT_EQ(form->DataGrid->cell(0, 1), "f000.dll");
    EXPECT_EQ(form->DataGrid->cell(1, 1), "unreadable");
}

} // namespace
} // namespace tandrel
