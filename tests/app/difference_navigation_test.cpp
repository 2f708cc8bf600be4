#include "support/form_fixture.h"

#include "platform/qt/speed_button_widget.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"
#include "platform/window_frame.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tandrel {
namespace {

class DifferenceNavigation : public ::testing::Test, public test::FormFixture {
protected:
    DifferenceNavigation()
    {
        showWithoutScanning();
        grid = gridWidget(form->DataGrid);
    }

    // Data rows 1..count, equal versions except in the rows named.
    void compared(int count, const std::set<int>& differing)
    {
        // The extra row is the title, row 0, so data row numbers match the numbers in differing.
        grid->setRowCount(count + 1);
        grid->setFixedRows(1);
        for (int r = 1; r <= count; ++r) {
            grid->setCell(0, r, "f" + std::to_string(r) + ".dll");
            grid->setCell(1, r, "1.0.0." + std::to_string(r));
            grid->setCell(2, r, differing.count(r) ? "0.9.0.0" : "1.0.0." + std::to_string(r));
        }
        // Set by hand here; in the program compareWith sets it after loading a list.
        Compared = true;
    }

    // Clicks the button and returns the top row afterwards.
    int click(SpeedButton* button)
    {
        QTest::mouseClick(buttonWidget(button), Qt::LeftButton);
        return grid->topRow();
    }

    StringGridWidget* grid = nullptr;
};

TEST_F(DifferenceNavigation, DownAndUpWalkFromOneDifferenceToTheNextWithoutWrapping)
{
    compared(30, {3, 10, 11});
    grid->setTopRow(1);
    EXPECT_EQ(click(form->UpBtn), 1) << "nothing above row 1";
    std::vector<int> down;
    for (int i = 0; i < 4; ++i)
        down.push_back(click(form->DownBtn));
    // The search starts below the top row, so 3 leads to 10 and not to 3 again. After 11 nothing
    // differs, and the fourth click leaves the view there.
    EXPECT_EQ(down, (std::vector<int>{3, 10, 11, 11}));
    std::vector<int> up;
    for (int i = 0; i < 3; ++i)
        up.push_back(click(form->UpBtn));
    // Up starts from row 11, where Down ended, and stays at 3 once nothing above differs.
    EXPECT_EQ(up, (std::vector<int>{10, 3, 3}));
}

// The row reached becomes the current one, in the column the user was in, so that a screen
// reader following the grid hears it; the view still puts it on top.
TEST_F(DifferenceNavigation, TheRowReachedBecomesTheCurrentOneInItsColumn)
{
    compared(30, {3, 10, 11});
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 2).center());
    ASSERT_EQ(grid->row(), 2);
    ASSERT_EQ(grid->col(), 1);
    click(form->DownBtn);
    click(form->DownBtn);
    EXPECT_EQ(grid->topRow(), 10);
    EXPECT_EQ(grid->row(), 10);
    EXPECT_EQ(grid->col(), 1);
    click(form->UpBtn);
    EXPECT_EQ(grid->topRow(), 3);
    EXPECT_EQ(grid->row(), 3);
}

TEST_F(DifferenceNavigation, BeforeAnyComparisonEveryScannedRowDiffers)
{
    // Column 2 is left unfilled, so each of the four versions stands against an empty cell.
    grid->setRowCount(5);
    for (int r = 1; r <= 4; ++r) {
        grid->setCell(0, r, "f.dll");
        grid->setCell(1, r, "1.0.0.0");
    }
    // All four rows fit, yet Down still hides the rows above the found one.
    QTest::qWait(1);
    ASSERT_FALSE(grid->verticalScrollBar()->isVisible());
    std::vector<int> down;
    for (int i = 0; i < 4; ++i)
        down.push_back(click(form->DownBtn));
    // Row 1 differs too, but it is already on top, so the first click goes on to row 2.
    EXPECT_EQ(down, (std::vector<int>{2, 3, 4, 4}));
    std::vector<int> up;
    for (int i = 0; i < 4; ++i)
        up.push_back(click(form->UpBtn));
    EXPECT_EQ(up, (std::vector<int>{3, 2, 1, 1}));
}

TEST_F(DifferenceNavigation, AFoundRowNearTheEndStaysOnTopUntilTheWindowIsResized)
{
    compared(30, {29});
    const QColor base = grid->viewport()->palette().color(QPalette::Base);
    EXPECT_EQ(click(form->DownBtn), 29);
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
    const QImage image = grid->viewport()->grab().toImage();
    // Rows 29 and 30 stand under the title; below them only the background shows.
    EXPECT_EQ(grid->cellRect(0, 30).top(), 2 * 19);
    for (int y = 3 * 19; y < image.height(); y += 5)
        EXPECT_EQ(image.pixelColor(10, y), base) << y;

    setOuterSize(*widgetOf(form.get()), QSize(560, 260));
    EXPECT_EQ(grid->topRow(), 31 - grid->visibleRowCount());
}

TEST_F(DifferenceNavigation, NoDifferenceBelowOrAboveAndNoDataRowsDoNothing)
{
    compared(30, {});
    grid->setTopRow(5);
    EXPECT_EQ(click(form->DownBtn), 5);
    EXPECT_EQ(click(form->UpBtn), 5);
    EXPECT_TRUE(errors.empty());

    grid->setRowCount(1); // an empty folder: the title row alone, unfixed
    // With only the title left there is no row to find, and the top row is the title itself, row
    // 0.
    EXPECT_EQ(click(form->DownBtn), 0);
    EXPECT_EQ(click(form->UpBtn), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DifferenceNavigation, RowsOnlyInTheListAndCaseChangesCountAsDifferences)
{
    compared(6, {});
    grid->setCell(1, 2, "1.0.0.2-RC"); // letter case only
    grid->setCell(2, 2, "1.0.0.2-rc");
    grid->setCell(2, 4, ""); // missing from the list
    grid->setCell(1, 6, ""); // only in the list
    grid->setTopRow(1);
    std::vector<int> down;
    for (int i = 0; i < 4; ++i)
        down.push_back(click(form->DownBtn));
    // Row 2 counts although only its letter case differs, and an empty cell on either side counts
    // as well. The last click finds nothing below row 6.
    EXPECT_EQ(down, (std::vector<int>{2, 4, 6, 6}));
}

} // namespace
} // namespace tandrel
