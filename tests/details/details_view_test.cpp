/*
 * Drives the details view through the real form: SetUp writes a 64-bit and a 16-bit module into a
 * folder and points the form at it, then the tests open grid rows by mouse or keyboard. Reading a
 * module finishes later than the click, so a test waits until reading() is false before it
 * compares values by label through valueOf.
 */
#include "support/form_fixture.h"

#include "core/file_hash.h"
#include "core/fs.h"
#include "details/qt/details_view.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/string_grid.h"
#include "support/module_builder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

class DetailsWindow : public ::testing::Test, public test::FormFixture {
protected:
    void SetUp() override
    {
        folder_ = temp.makeFolder("modules");
        fixture::writeFile(
            folder_ + "/Kernel32.DLL",
            fixture::buildPe(
                {.pe32Plus = true,
                 .resources = {{.data = fixture::versionBlock(
                                    {.file = {10, 0, 1, 2},
                                     .strings = fixture::Strings{{"CompanyName", "Tandrel"}}})}}})
                .bytes);
        fixture::writeFile(folder_ + "/old.drv", fixture::ne(fixture::versionBlock16({3, 10, 0, 103})));
        widgetOf(form->DirectoryList)->setDirectory(folder_);
        // The handler is called directly so that the test need not wait for the timer to fire; the
        // files must be on disk before this.
        form->WaitTimerTimer(form->WaitTimer);
        showWithoutScanning();
        // Column 0 of row 1, below the title row: the grid shows Kernel32.DLL in lower case. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(form->DataGrid->cell(0, 1), "kernel32.dll");
    }

    // Looked up by object name on every call, and null if the form has no such child yet.
    DetailsView* view() const { return widgetOf(form.get())->findChild<DetailsView*>("DetailsView"); }

    std::string valueOf(const std::string& label) const
    {
        // The first matching label wins; "(none)" tells a missing line from one with an empty
        // value.
        for (const auto& [l, v] : view()->lines())
            if (l == label)
                return v;
        return "(none)";
    }

    void doubleClickRow(int row)
    {
        const QRect cell = gridWidget(form->DataGrid)->cellRect(0, row);
        QTest::mouseDClick(gridWidget(form->DataGrid)->viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::string folder_;
};

TEST_F(DetailsWindow, DoubleClickOrEnterShowsTheRowsModuleInOneWindow)
{
    doubleClickRow(1);
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view()->reading(); }, test::patienceMs));
    EXPECT_EQ(valueOf("Version"), "10.0.1.2");
    EXPECT_EQ(valueOf("Machine"), "AMD64");
    EXPECT_EQ(valueOf("CompanyName"), "Tandrel");
    EXPECT_EQ(valueOf("SHA-256"), "(none)"); // only when asked for

    // Enter on another row refreshes the same window.
    form->DataGrid->setFocus();
    // The double click left row 1 current, so Down moves to row 2, old.drv.
    QTest::keyClick(gridWidget(form->DataGrid), Qt::Key_Down);
    QTest::keyClick(gridWidget(form->DataGrid), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view()->reading(); }, test::patienceMs));
    EXPECT_EQ(valueOf("Version"), "3.10.0.103");
    EXPECT_EQ(valueOf("Machine"), "16-bit");
    EXPECT_EQ(widgetOf(form.get())->findChildren<DetailsView*>().size(), 1);
}

TEST_F(DetailsWindow, TheHashComesOnTheButtonFromTheFileAlreadyOpen)
{
    doubleClickRow(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view()->reading(); }, test::patienceMs));
    ASSERT_TRUE(view()->hashButton()->isEnabled());
    // The file is open from the window's read; replacing its name with other bytes does not
    // change what the button hashes.
    const std::string path = folder_ + "/Kernel32.DLL";
    int err = 0;
    const auto before = fileSha256(*fs::ModuleFile::open(path, err));
    // Renaming keeps the opened file and its bytes, and the write then creates a new file under
    // the old name. Writing over it in place would change what the open file reads.
    ASSERT_EQ(std::rename(path.c_str(), (path + ".old").c_str()), 0);
    fixture::writeFile(path, fixture::Bytes{'x'});
    QTest::mouseClick(view()->hashButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view()->reading(); }, test::patienceMs));
    EXPECT_EQ(valueOf("SHA-256"), *before);
    EXPECT_FALSE(view()->hashButton()->isEnabled());
}

TEST_F(DetailsWindow, EscapeClosesItAndARowWithoutAFileSaysSo)
{
    doubleClickRow(1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(view()));
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(view()->isVisible());
    EXPECT_TRUE(form->visible());

    // A row the file list does not hold, as a loaded list appends: nothing is read.
    form->DataGrid->setRowCount(4);
    // The title, two modules and this added row make four, so the new one is row 3.
    form->DataGrid->setCell(0, 3, "gone.dll");
    doubleClickRow(3);
    EXPECT_FALSE(view()->reading());
    EXPECT_EQ(valueOf("Version"), "not in the folder");
    EXPECT_FALSE(view()->hashButton()->isEnabled());
    // The title row opens nothing.
    view()->hide();
    // The view was hidden first, so if it is visible after this, the title row opened it.
    doubleClickRow(0);
    EXPECT_FALSE(view()->isVisible());
}

} // namespace
} // namespace tandrel
