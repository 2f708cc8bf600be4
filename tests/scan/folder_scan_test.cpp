#include "support/form_fixture.h"

#include "core/folder_reading.h"
#include "core/fs.h"
#include "core/language_id.h"
#include "core/read_ahead.h"
#include "core/short_date.h"
#include "core/text.h"
#include "core/version_text.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/recent_folders_combo_widget.h"
#include "platform/qt/speed_button_widget.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/qt/thin_frame_edit.h"
#include "platform/recent_folders_combo.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"
#include "support/held_read.h"
#include "support/module_builder.h"
#include "support/open_counter.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace tandrel {
namespace {

using test::HeldRead;
using test::OpenCounter;

using Texts = std::vector<std::string>;

class FolderScan : public ::testing::Test, public test::FormFixture {
protected:
    // Points the folder list at folder before the first tick, then ticks.
    void scan(const std::string& folder)
    {
        widgetOf(form->DirectoryList)->setDirectory(folder);
        statusTexts.clear();
        form->WaitTimerTimer(form->WaitTimer);
    }
    // A click on the Abort button as the user makes it: queued, handled by the next pump.
    void postAbortClick()
    {
        const QPointF at(5, 5);
        QCoreApplication::postEvent(buttonWidget(form->SpeedButton1),
                                    new QMouseEvent(QEvent::MouseButtonPress, at,
                                                    buttonWidget(form->SpeedButton1)->mapToGlobal(at),
                                                    Qt::LeftButton, Qt::LeftButton, {}));
        QCoreApplication::postEvent(buttonWidget(form->SpeedButton1),
                                    new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                    buttonWidget(form->SpeedButton1)->mapToGlobal(at),
                                                    Qt::LeftButton, Qt::NoButton, {}));
    }
    // Modules with versions that tell the folders and the files apart, every third file
    // a plain one that shows its date.
    std::string folderOfModules(const std::string& relative, int count, std::uint16_t tag)
    {
        const std::string folder = temp.makeFolder(relative);
        for (int i = 0; i < count; ++i) {
            const std::string name = "Mod" + std::to_string(100 + i) + ".dll";
            const FileVersion v{tag, static_cast<std::uint16_t>(i), 0, 1};
            if (i % 3 == 2)
                temp.write(relative + "/" + name, "no module");
            else
                fixture::writeFile(folder + "/" + name,
                                   i % 2 ? fixture::pe32Plus(fixture::versionBlock32(v))
                                         : fixture::ne(fixture::versionBlock16(v)));
        }
        return folder;
    }
    // The rows a scan that reads one file after another writes, from row first on.
    void expectRowsOfSerialScan(const std::string& folder, int first = 1)
    {
        const auto names = widgetOf(form->FileListBox)->count();
        for (int r = first; r <= names; ++r) {
            const std::string& name = widgetOf(form->FileListBox)->item(r - 1);
            EXPECT_EQ(form->DataGrid->cell(0, r), lowerAscii(name)) << r;
            EXPECT_EQ(form->DataGrid->cell(1, r),
                      versionText(fs::joinPath(folder, name), userLanguageId(), shortDateText))
                << r;
        }
    }
    // Scans a folder of 600 files and posts stop in the pump after the 20th file. Once the stop
    // has been handled no file of that folder may be opened, although the pump goes on a while
    // (painting, other events) before the scan looks at its flags again.
    void expectNoOpenOnceStopped(const std::function<void()>& stop)
    {
        const int files = 600;
        const std::string folder = folderWithFiles("opens", files);
        OpenCounter counter(folder);
        ASSERT_TRUE(counter.watching());
        std::map<std::string, int> opens;
        bool stopHandled = false;
        whenStatusShows(" Processed 20 files of " + std::to_string(files), [&] {
            stop();
            QMetaObject::invokeMethod(
                widgetOf(form.get()),
                [&] {
                    stopHandled = AbortScan;
                    opens = counter.opens();
                    QThread::msleep(20); // time for workers still running to open more
                },
                Qt::QueuedConnection);
        });
        scan(folder);
        ASSERT_TRUE(stopHandled);
        ASSERT_EQ(statusTexts.back(), " Scanning aborted");
        EXPECT_EQ(filledRows(), 20);
        EXPECT_EQ(counter.opens(), (std::map<std::string, int>{}));
        // Every file of the rows filled, each once, and past them at most the window that
        // may have been in flight or waiting when the stop came.
        const int window = static_cast<int>(ReadAheadLimits{}.window);
        ASSERT_LT(20 + window, files);
        EXPECT_GE(opens.size(), 20u);
        for (const auto& [name, n] : opens) {
            EXPECT_EQ(n, 1) << name;
            EXPECT_LT(std::stoi(name.substr(1, 3)), 20 + window) << name;
        }
    }
    int filledRows() const
    {
        int n = 0;
        for (int r = 1; r < form->DataGrid->rowCount(); ++r)
            n += !form->DataGrid->cell(0, r).empty();
        return n;
    }
};

TEST_F(FolderScan, ProgressIsShownEveryTenFiles)
{
    const struct {
        int files;
        Texts texts;
    } cases[] = {
        {0, {" Processed 0 files of 0", " Processed all files"}},
        {9, {" Processed 0 files of 9", " Processed all files"}},
        {10, {" Processed 0 files of 10", " Processed 10 files of 10", " Processed all files"}},
        {25,
         {" Processed 0 files of 25", " Processed 10 files of 25", " Processed 20 files of 25",
          " Processed all files"}},
    };
    for (const auto& c : cases) {
        const std::string folder = folderWithFiles("n" + std::to_string(c.files), c.files);
        scan(folder);
        EXPECT_EQ(statusTexts, c.texts) << c.files << " files";
        EXPECT_EQ(form->DataGrid->rowCount(), c.files + 1);
        EXPECT_EQ(form->DataGrid->fixedRows(), c.files > 0 ? 1 : 0);
        EXPECT_EQ(filledRows(), c.files);
        EXPECT_FALSE(Scanning);
        EXPECT_FALSE(AbortScan);
        EXPECT_EQ(widgetOf(form->History)->currentText().toStdString(), folder);
    }
    EXPECT_EQ(form->DataGrid->cell(0, 0), " File Name");
}

TEST_F(FolderScan, MessagePumpRunsOnlyAfterEveryTenthFile)
{
    for (const int files : {9, 10}) {
        const std::string folder = folderWithFiles("p" + std::to_string(files), files);
        bool ranDuringScan = false;
        QTimer::singleShot(0, widgetOf(form.get()), [&] { ranDuringScan = Scanning; });
        scan(folder);
        QCoreApplication::processEvents();
        EXPECT_EQ(ranDuringScan, files == 10) << files;
    }
}

TEST_F(FolderScan, NamesAreLowerCasedButVersionsReadFromTheNameAsFound)
{
    const std::string folder = temp.makeFolder("case");
    const std::string path = temp.write("case/Setup.EXE", "no module");
    temp.write("case/\xC3\x89T\xC3\x89.DLL", "");
    temp.write("case/.hidden.dll", "");
    temp.write("case/notes.txt", "");
    temp.makeFolder("case/sub.dll");
    scan(folder);
    ASSERT_EQ(form->DataGrid->rowCount(), 3);
    EXPECT_EQ(form->DataGrid->cell(0, 1), "setup.exe");
    EXPECT_EQ(form->DataGrid->cell(0, 2), "\xC3\x89t\xC3\x89.dll");
    // Read from the lower-cased name the file would not be found and show no date.
    const auto date = fs::localDate(fs::status(path)->modifiedSeconds);
    EXPECT_EQ(form->DataGrid->cell(1, 1), shortDateText(*date));
    EXPECT_EQ(form->DataGrid->cell(2, 1), "");
}

TEST_F(FolderScan, AbortStopsBeforeTheNextFileAndLeavesTheRestBlank)
{
    const struct {
        int files;
        const char* abortWhen; // the status the click is made at; none: pressed before the scan
        int filledRows;
        Texts texts;
    } cases[] = {
        {25,
         " Processed 20 files of 25",
         20,
         {" Processed 0 files of 25", " Processed 10 files of 25", " Processed 20 files of 25",
          " Scanning aborted"}},
        // After the last file: every row is filled, yet the abort is what is reported.
        {20,
         " Processed 20 files of 20",
         20,
         {" Processed 0 files of 20", " Processed 10 files of 20", " Processed 20 files of 20",
          " Scanning aborted"}},
        // Pressed while no scan ran: the next scan stops before its first file.
        {5, nullptr, 0, {" Processed 0 files of 5", " Scanning aborted"}},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::to_string(c.files) + " files, abort at " + (c.abortWhen ? c.abortWhen : "start");
        scan(folderWithFiles("abort" + std::to_string(c.files), c.files)); // ready, the list read
        if (c.abortWhen)
            whenStatusShows(c.abortWhen, [this] { postAbortClick(); });
        else
            AbortScan = true;
        statusTexts.clear();
        form->FileListBoxChange(form->FileListBox);
        EXPECT_EQ(statusTexts, c.texts) << what;
        EXPECT_EQ(form->DataGrid->rowCount(), c.files + 1) << what;
        EXPECT_EQ(filledRows(), c.filledRows) << what;
        for (int r = c.filledRows + 1; r <= c.files; ++r)
            EXPECT_EQ(form->DataGrid->cell(1, r), "") << what << ", row " << r;
        EXPECT_FALSE(Scanning) << what;
        EXPECT_FALSE(AbortScan) << what;
    }
}

TEST_F(FolderScan, RowsAreThoseOfAScanThatReadsOneFileAfterAnother)
{
    const std::string folder = folderOfModules("serial", 97, 7);
    scan(folder);
    ASSERT_EQ(form->DataGrid->rowCount(), 98);
    EXPECT_EQ(form->DataGrid->cell(1, 1), "7.0.0.1");
    expectRowsOfSerialScan(folder);
    EXPECT_EQ(statusTexts.back(), " Processed all files");
}

TEST_F(FolderScan, AListChangedUnderTheScanIsReadAfreshFromThere)
{
    // The same names in both folders: only the versions show which folder a row came from.
    const std::string first = folderOfModules("first", 60, 1);
    const std::string second = folderOfModules("second", 60, 2);
    whenStatusShows(" Processed 10 files of 60", [&] { widgetOf(form->FileListBox)->applyFilePath(second); });
    scan(first);
    EXPECT_EQ(statusTexts.back(), " Processed all files");
    EXPECT_EQ(form->DataGrid->cell(1, 10), "1.9.0.1");
    EXPECT_EQ(form->DataGrid->cell(1, 11), "2.10.0.1");
    expectRowsOfSerialScan(second, 11);
}

TEST_F(FolderScan, AnAbortOpensNoFileOnceItIsHandled)
{
    expectNoOpenOnceStopped([this] { postAbortClick(); });
}

TEST_F(FolderScan, AFolderChangeOpensNoFileOfTheFolderLeft)
{
    const std::string other = folderWithFiles("elsewhere", 3);
    expectNoOpenOnceStopped([this, other] {
        QMetaObject::invokeMethod(
            widgetOf(form.get()), [this, other] { widgetOf(form->DirectoryList)->setDirectory(other); },
            Qt::QueuedConnection);
    });
    EXPECT_TRUE(form->WaitTimer->isActive()); // the retry in the other folder
}

TEST_F(FolderScan, PendingAbortOpensNoFile)
{
    const std::string folder = folderWithFiles("pending", 5);
    widgetOf(form->DirectoryList)->setDirectory(folder);
    form->WaitTimerTimer(form->WaitTimer); // Ready, idle
    AbortScan = true;
    statusTexts.clear();
    OpenCounter counter(folder);
    ASSERT_TRUE(counter.watching());
    form->FileListBoxChange(form->FileListBox);
    EXPECT_TRUE(counter.opens().empty());
    EXPECT_EQ(statusTexts, (Texts{" Processed 0 files of 5", " Scanning aborted"}));
    EXPECT_EQ(form->DataGrid->rowCount(), 6);
    EXPECT_EQ(filledRows(), 0);
    EXPECT_FALSE(AbortScan);
}

TEST_F(FolderScan, ScanClearsAComparisonAndTheRowsItDropped)
{
    const std::string big = folderWithFiles("big", 25);
    const std::string small = folderWithFiles("small", 5);
    scan(big);
    form->DataGrid->setCell(2, 3, "1.0.0.0");
    Compared = true;
    scan(small);
    EXPECT_FALSE(Compared);
    EXPECT_EQ(form->DataGrid->cell(2, 3), "");
    EXPECT_EQ(form->DataGrid->rowCount(), 6);
    // Rows that dropped off the end come back blank when the grid grows again.
    form->DataGrid->setRowCount(26);
    for (int r = 6; r < 26; ++r)
        EXPECT_EQ(form->DataGrid->cell(0, r), "") << r;
}

TEST_F(FolderScan, ErrorPartWayLeavesTheProgramAbleToScanAgain)
{
    const std::string big = folderWithFiles("long", 25);
    const std::string small = folderWithFiles("short", 3);
    // The list changes under the running scan, which then runs past its end.
    whenStatusShows(" Processed 10 files of 25", [&] { widgetOf(form->FileListBox)->applyFilePath(small); });
    scan(big);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "List index out of bounds (10)");
    EXPECT_FALSE(Scanning);
    EXPECT_FALSE(AbortScan);
    EXPECT_EQ(statusTexts.back(), " Processed 10 files of 25"); // the last text stays
    scan(big);
    EXPECT_EQ(statusTexts.back(), " Processed all files");
}

TEST_F(FolderScan, ClosingDuringAScanStopsItAndEndsTheProgram)
{
    const std::string folder = folderWithFiles("close", 40);
    widgetOf(form->DirectoryList)->setDirectory(folder);
    form->show();
    // The close box, as the window system delivers it: handled by the scan's pump.
    whenStatusShows(" Processed 10 files of 40",
                    [this] { QTimer::singleShot(0, widgetOf(form.get()), &QWidget::close); });
    QTimer::singleShot(0, widgetOf(form.get()), [this] { form->WaitTimerTimer(form->WaitTimer); });
    QTimer::singleShot(10000, widgetOf(form.get()), [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(statusTexts.back(), " Scanning aborted");
    EXPECT_EQ(filledRows(), 10); // stopped at the file after the pump that closed it
    EXPECT_FALSE(Scanning);
    EXPECT_FALSE(AbortScan);
}

TEST_F(FolderScan, StatusAndCellsCanBeReadThroughAccessibility)
{
    const std::string folder = temp.makeFolder("acc");
    temp.write("acc/Setup.EXE", "x");
    scan(folder);
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(widgetOf(form->Status));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(QAccessible::Name), "Status");
    EXPECT_EQ(status->text(QAccessible::Value), " Processed all files");
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(gridWidget(form->DataGrid));
    ASSERT_NE(grid, nullptr);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->columnCount(), 3);
    QAccessibleInterface* name = table->cellAt(0, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(QAccessible::Name), "setup.exe");
}

TEST_F(FolderScan, FirstTickScansTheFolderTheListShows)
{
    const std::string folder = folderWithFiles("first", 3);
    widgetOf(form->DirectoryList)->setDirectory(folder);
    EXPECT_EQ(form->Status->text(), "Status"); // no scan before the first tick
    ASSERT_TRUE(QTest::qWaitFor([] { return Ready && !Scanning; }, test::patienceMs));
    EXPECT_EQ(form->Status->text(), " Processed all files");
    EXPECT_EQ(widgetOf(form->FileListBox)->directory(), folder);
    EXPECT_FALSE(form->WaitTimer->isActive());
    EXPECT_EQ(filledRows(), 3);
}

TEST_F(FolderScan, AReadThatDoesNotReturnFreezesNothingAndAbortDoesNotWaitForIt)
{
    const int files = 200;
    const std::string folder = folderWithFiles("held", files);
    bool answeredWhileHeld = false;
    std::vector<std::string> readWhenStopped;
    std::shared_ptr<HeldRead> held;
    // Posted by the held read's own thread: handled by the window while the scan waits.
    held = std::make_shared<HeldRead>("f005.dll", [this, &answeredWhileHeld, &held, &readWhenStopped] {
        QMetaObject::invokeMethod(
            widgetOf(form.get()),
            [this, &answeredWhileHeld, &held, &readWhenStopped] {
                answeredWhileHeld = Scanning && held->held();
                postAbortClick();
                QMetaObject::invokeMethod(
                    widgetOf(form.get()), [&] { readWhenStopped = held->read(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
    form->setModuleReader(held->reader());
    scan(folder);
    EXPECT_TRUE(answeredWhileHeld);
    EXPECT_TRUE(held->held()); // the scan ended with the read still outstanding
    EXPECT_EQ(statusTexts.back(), " Scanning aborted");
    EXPECT_EQ(filledRows(), 5);
    EXPECT_FALSE(Scanning);
    ASSERT_TRUE(held->release());
    // Nothing was read twice, and nothing past what was in flight or waiting at the stop.
    const auto read = held->read();
    const int window = static_cast<int>(ReadAheadLimits{}.window);
    std::map<std::string, int> times;
    for (const auto& name : read) {
        EXPECT_EQ(++times[name], 1) << name;
        EXPECT_LE(std::stoi(name.substr(1, 3)), 5 + window) << name;
    }
    EXPECT_FALSE(readWhenStopped.empty());
    // The next scan reads the folder afresh, the file once held included.
    form->setModuleReader(readScannedModule);
    scan(folder);
    EXPECT_EQ(statusTexts.back(), " Processed all files");
    expectRowsOfSerialScan(folder);
}

TEST_F(FolderScan, ExitWithAReadThatDoesNotReturnClosesTheWindowAndEndsTheLoop)
{
    const std::string folder = folderWithFiles("exit", 40);
    widgetOf(form->DirectoryList)->setDirectory(folder);
    form->show();
    HeldRead held("f012.dll", [this] {
        QMetaObject::invokeMethod(
            widgetOf(form.get()), [this] { form->ExitBtnClick(form->ExitBtn); }, Qt::QueuedConnection);
    });
    form->setModuleReader(held.reader());
    QTimer::singleShot(0, widgetOf(form.get()), [this] { form->WaitTimerTimer(form->WaitTimer); });
    QTimer::singleShot(10000, widgetOf(form.get()), [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(held.held()); // the loop ended with the read still outstanding
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(statusTexts.back(), " Scanning aborted");
    EXPECT_FALSE(Scanning);
    EXPECT_TRUE(held.release());
}

} // namespace
} // namespace tandrel
