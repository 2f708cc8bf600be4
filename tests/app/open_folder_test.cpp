#include "support/form_fixture.h"

#include "core/version_list.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/recent_folders_combo_widget.h"
#include "platform/qt/speed_button_widget.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/qt/thin_frame_edit.h"
#include "platform/recent_folders_combo.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"
#include "support/gated_listing.h"
#include "support/patience.h"
#include "versionlist/list_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

class OpenFolder : public ::testing::Test, public test::FormFixture {
protected:
    // The window as the last run left it: its recent folders hold only remembered.
    void rememberOnly(const std::string& remembered)
    {
        temp.write("tandrel.INI", "[History]\r\n0=" + remembered + "\r\nLast=0\r\n");
        restart();
        ASSERT_EQ(widgetOf(form->DirectoryList)->directory(), remembered);
    }

    std::vector<std::string> names() const
    {
        // Row 0 holds the titles. An unfilled grid has two rows as well, so the result then has
        // one entry and not none.
        std::vector<std::string> out;
        for (int r = 1; r < form->DataGrid->rowCount(); ++r)
            out.push_back(form->DataGrid->cell(0, r));
        return out;
    }
};

TEST_F(OpenFolder, TheStartFolderIsScannedFirstAndBecomesTheFirstRecentFolder)
{
    const std::string remembered = folderWithFiles("remembered", 1);
    const std::string named = folderWithFiles("named", 2);
    rememberOnly(remembered);
    form->startIn(named);
    EXPECT_TRUE(errors.empty());
    form->WaitTimerTimer(form->WaitTimer); // the first tick
    EXPECT_EQ(names(), (std::vector<std::string>{"f000.dll", "f001.dll"}));
    ASSERT_EQ(widgetOf(form->History)->count(), 2);
    EXPECT_EQ(widgetOf(form->History)->itemText(0).toStdString(), named);
    EXPECT_EQ(widgetOf(form->History)->itemText(1).toStdString(), remembered);
}

// A list named on the command line starts the window in its folder and is compared with
// once that folder is scanned, a baseline as a version list; a module named is only its folder.
TEST_F(OpenFolder, AListNamedAtStartIsComparedInItsFolder)
{
    const std::string remembered = folderWithFiles("remembered", 1);
    const std::string folder = folderWithFiles("lists", 2);
    rememberOnly(folder);
    form->WaitTimerTimer(form->WaitTimer);
    ASSERT_EQ(names().size(), 2u);
    saveVersionList(form->DataGrid->cells(), folder + "/same.csv", "as scanned");
    temp.write("lists/base.json", R"({"rows": [{"name": "gone.dll", "version": "1.0", "kind": "version"}]})");
    const struct {
        std::string named;
        std::string status; // empty: no comparison
    } cases[] = {
        {folder + "/same.csv", " No differences"},
        {folder + "/base.json", " 3 differences"},
        {folder + "/f000.dll", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        rememberOnly(remembered);
        form->startIn(c.named);
        form->WaitTimerTimer(form->WaitTimer);
        // A baseline's modules are read for it away from the window's thread: its count comes after.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->versionLists().comparing(); }, test::patienceMs));
        EXPECT_EQ(form->DirectoryList->directory(), folder);
        EXPECT_EQ(Compared, !c.status.empty());
        EXPECT_EQ(form->Status->text(), c.status.empty() ? " Processed all files" : c.status);
        EXPECT_TRUE(errors.empty());
    }
}

// The list's name is looked at off the window's thread, as a drop's is: one whose share does
// not answer is compared with once it does, its folder scanned meanwhile or after.
TEST_F(OpenFolder, AListNamedAtStartWhoseShareHangsIsComparedWhenItAnswers)
{
    const std::string folder = folderWithFiles("lists", 2);
    const std::string list = temp.write("lists/list.csv", "d\r\nf000.dll,1.0\r\n");
    rememberOnly(folderWithFiles("remembered", 1));
    test::GatedListings gates;
    gates.close(list);
    form->startIn(list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(list) >= 1; }, test::patienceMs));
    EXPECT_FALSE(Compared);
    gates.open(list);
    // Ticks until the list's folder is scanned, and no more: a later scan would end the comparison.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (Scanning || form->FileListBox->directory() != folder || names().size() != 2)
                form->WaitTimerTimer(form->WaitTimer);
            return Compared;
        },
        test::patienceMs));
    EXPECT_EQ(form->DirectoryList->directory(), folder);
    EXPECT_EQ(form->Status->text(), " 2 differences");
    EXPECT_TRUE(errors.empty());
}

TEST_F(OpenFolder, AStartFolderThatCannotBeEnteredIsReportedAndTheWindowStartsWithoutIt)
{
    const std::string remembered = folderWithFiles("remembered", 1);
    const std::string inside = folderWithFiles("inside", 1);
    rememberOnly(remembered);
    const struct {
        std::string path;
        std::vector<std::string> errors;
        std::string folder;
    } cases[] = {
        {temp.path() + "/missing", {"File not found"}, remembered},
        {temp.path() + "/missing/deeper", {"Invalid filename"}, remembered},
        {inside + "/f000.dll", {}, inside}, // a file stands for its folder
        {"", {}, inside},
    };
    for (const auto& c : cases) {
        errors.clear();
        form->startIn(c.path);
        EXPECT_EQ(errors, c.errors) << c.path;
        EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), c.folder) << c.path;
    }
}

class DroppedOnTheWindow : public OpenFolder {
protected:
    DroppedOnTheWindow()
    {
        showWithoutScanning();
        start = folderWithFiles("start", 1);
        widgetOf(form->DirectoryList)->setDirectory(start);
        form->WaitTimerTimer(form->WaitTimer);
        EXPECT_TRUE(Ready);
    }

    // Drags urls over target and, when it takes them, drops them there. Returns whether taken.
    bool drop(QWidget* target, const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        data.setText(urls.isEmpty() ? QString() : urls.front().toString());
        const QPointF at = QPointF(target->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(widgetOf(form.get())->mapFromGlobal(target->mapToGlobal(at)), Qt::CopyAction,
                           &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widgetOf(form.get()), &dropped);
        return dropped.isAccepted();
    }

    static QUrl local(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

    std::string start;
};

TEST_F(DroppedOnTheWindow, AFolderOrAFileIsScannedAsIfChosenInTheFolderList)
{
    const std::string other = folderWithFiles("other", 3);
    const std::string third = folderWithFiles("third", 2);
    ASSERT_TRUE(drop(gridWidget(form->DataGrid)->viewport(), {local(other)}));
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), other);
    EXPECT_EQ(names().size(), 3u);
    EXPECT_EQ(widgetOf(form->History)->itemText(0).toStdString(), other);

    // Over the status box and the recent folders' text too, which take no drop of their own.
    ASSERT_TRUE(drop(widgetOf(form->Status), {local(third + "/f001.dll")}));
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), third);
    EXPECT_EQ(names().size(), 2u);
    ASSERT_TRUE(drop(widgetOf(form->History)->lineEdit(), {local(other)}));
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), other);
    EXPECT_EQ(widgetOf(form->History)->currentText().toStdString(), other);
    EXPECT_TRUE(errors.empty());
}

// A baseline is a saved list as a version list is: dropped, it is compared, not taken for
// a file of its folder.
TEST_F(DroppedOnTheWindow, AVersionListOrABaselineIsLoadedAndComparedAsIfChosenInOpen)
{
    const std::string lists[] = {
        temp.write("saved.CSV", "d\r\nf000.dll,1.0\r\n"),
        temp.write("base.json", R"({"rows": [{"name": "f000.dll", "version": "1.0"}]})")};
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        Compared = false;
        ASSERT_TRUE(drop(gridWidget(form->DataGrid)->viewport(), {local(list)}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Compared; }, test::patienceMs));
        EXPECT_EQ(form->DataGrid->cell(2, 1), "1.0");
        EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), start);
        EXPECT_EQ(form->Status->text(), " 1 difference");
    }
}

// Whether a drop is a list is asked away from the window: the drop returns while the stat
// hangs, the window answers, and the list is loaded once the stat does.
TEST_F(DroppedOnTheWindow, AListWhoseStatHangsIsLoadedWhenItAnswers)
{
    const std::string list = temp.write("saved.CSV", "d\r\nf000.dll,1.0\r\n");
    test::GatedListings gates;
    gates.close(list);
    ASSERT_TRUE(drop(gridWidget(form->DataGrid)->viewport(), {local(list)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(list) == 1; }, test::patienceMs));
    QTest::mouseClick(buttonWidget(form->SpeedButton1), Qt::LeftButton);
    EXPECT_TRUE(AbortScan);
    EXPECT_FALSE(Compared);
    gates.open(list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Compared; }, test::patienceMs));
    EXPECT_EQ(form->DataGrid->cell(2, 1), "1.0");
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), start);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DroppedOnTheWindow, WhatIsNoLocalFileIsRefused)
{
    EXPECT_FALSE(drop(widgetOf(form.get()), {QUrl("ftp://server/list.csv")}));
    EXPECT_FALSE(drop(widgetOf(form.get()), {}));
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), start);
    EXPECT_FALSE(Compared);
}

// Core takes paths as UTF-8, whatever the system's own code page for file names.
TEST_F(DroppedOnTheWindow, AFolderNamedBeyondAsciiIsEnteredByItsUtf8Name)
{
    const std::string other = folderWithFiles("Me\xC3\x9Fwerte \xE2\x82\xAC", 2);
    ASSERT_TRUE(drop(gridWidget(form->DataGrid)->viewport(), {local(other)}));
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), other);
    EXPECT_EQ(names().size(), 2u);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace tandrel
