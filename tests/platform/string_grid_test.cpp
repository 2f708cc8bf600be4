/*
 * Exercises the string grid by painting it into an image or by showing it and sending it events.
 * The fixture's draw handler records each cell it is asked to paint and fills it with one ink, so
 * tests can check the order and rectangles of the calls as well as the pixels the grid draws
 * itself. Many coordinates rest on one layout: rows are 18 pixels high with a line below, a pitch
 * of 19, and each column is followed by a line one pixel wide. Row 0 is the title row while one
 * row is fixed, so data starts at row 1.
 */
#include "platform/qt/string_grid_widget.h"

#include "core/error.h"
#include "support/expect_error.h"
#include "support/patience.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tandrel {
namespace {

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor silver(192, 192, 192);
const QColor grey(128, 128, 128);
// Differs from the line and background colours, so a probe can tell a cell's inside from what the
// grid paints around it.
const QColor cellInk(0, 0, 255);

// One call of the draw handler, with the cell and the rectangle it was given.
struct Call {
    int col;
    int row;
    QRect rect;
};

// A grid laid out as the main window's at its least size: 289 x 112, columns 97, 90, 102.
class Grid : public testing::Test {
protected:
    // Base is set explicitly because the background and the colour of the data lines both depend
    // on it, and the desktop's own palette could differ.
    void SetUp() override
    {
        grid = std::make_unique<StringGridWidget>();
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Base, white);
        grid->setPalette(palette);
        grid->resize(289, 112);
        grid->setColWidth(0, 97);
        grid->setColWidth(1, 90);
        grid->setColWidth(2, 102);
        grid->setDrawCellHandler([this](int c, int r, const QRect& rect, QPainter& p) {
            calls.push_back({c, r, rect});
            p.fillRect(rect, cellInk);
        });
    }

    // The count includes the title row: fill(30) gives data rows 1 to 29. Only column 0 gets text,
    // and row 0 is left as it was.
    void fill(int rows)
    {
        grid->setRowCount(rows);
        for (int r = 1; r < rows; ++r)
            grid->setCell(0, r, "f" + std::to_string(r));
    }

    // Paints at once, even when the grid is hidden. The record is cleared first so that it
    // describes this paint alone, and the magenta fill makes a pixel the grid failed to paint
    // stand out.
    QImage render()
    {
        calls.clear();
        QImage image(grid->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        grid->viewport()->render(&image);
        return image;
    }

    // The rows whose cells were painted, in painting order.
    std::vector<int> paintedRows() const
    {
        // Only neighbouring repeats are merged: the calls for three cells of row 0 and three of
        // row 5 give {0, 5}, while a row painted again later would appear twice.
        std::vector<int> rows;
        for (const Call& c : calls)
            if (rows.empty() || rows.back() != c.row)
                rows.push_back(c.row);
        return rows;
    }

    std::unique_ptr<StringGridWidget> grid;
    std::vector<Call> calls;
};

TEST_F(Grid, PaintsTheTitleRowThenVisibleRowsLeftToRightWithRectsInsideTheLines)
{
    fill(30);
    grid->setTopRow(5);
    render();
    const int visible = grid->visibleRowCount();
    ASSERT_GT(visible, 2);
    // At least three cells for the title row and for each fully visible row; a row cut off at the
    // bottom may add more.
    ASSERT_GE(calls.size(), static_cast<std::size_t>(3 * (visible + 1)));
    EXPECT_EQ(calls[0].row, 0);
    EXPECT_EQ(calls[3].row, 5);
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
        // Within a row the column goes up by one; a change of row must start again at column 0.
        const bool sameRow = calls[i].row == calls[i + 1].row;
        EXPECT_TRUE(sameRow ? calls[i + 1].col == calls[i].col + 1 : calls[i + 1].col == 0) << i;
    }
    EXPECT_EQ(calls[0].rect, QRect(0, 0, 97, 18));
    // The line takes one pixel after each column: 97 + 1 = 98, then 98 + 90 + 1 = 189. Downwards,
    // row 5 comes right under the title at y = 19 and row 6 at 38.
    EXPECT_EQ(calls[1].rect, QRect(98, 0, 90, 18));
    EXPECT_EQ(calls[2].rect, QRect(189, 0, 102, 18));
    EXPECT_EQ(calls[3].rect, QRect(0, 19, 97, 18));
    EXPECT_EQ(calls[6].rect, QRect(0, 38, 97, 18));
    EXPECT_EQ(grid->cellRect(1, 6), QRect(98, 38, 90, 18));
    EXPECT_TRUE(grid->cellRect(1, 4).isEmpty()); // scrolled away above
}

TEST_F(Grid, DrawsBlackTitleLinesAndSilverDataLinesEndingAtTheLastColumnAndRow)
{
    // Three rows leave room below them; columns narrower than the grid leave room beside.
    fill(3);
    grid->setColWidth(0, 40);
    grid->setColWidth(2, 60); // lines at x = 40, 131, 192
    // Downwards the title fills y = 0 to 17 with its line at 18, row 1 fills 19 to 36 with its
    // line at 37, and row 2 fills 38 to 55 with its line at 56. From 57 on only background is
    // left.
    const QImage image = render();
    struct Probe {
        int x, y;
        QColor colour;
        const char* what;
    } probes[] = {
        {40, 5, black, "between title cells"},       {192, 5, black, "after the last title cell"},
        {20, 18, black, "under the title row"},      {192, 18, black, "title line's end"},
        {40, 25, silver, "after data column 0"},     {131, 44, silver, "after data column 1"},
        {192, 25, silver, "after the last column"},  {20, 37, silver, "under row 1"},
        {20, 56, silver, "under the last row"},      {192, 56, silver, "corner of the last row"},
        {20, 57, white, "below the last row"},       {40, 60, white, "no line below the last row"},
        {193, 5, white, "right of the last column"}, {20, 25, cellInk, "inside a cell"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixelColor(p.x, p.y), p.colour) << p.what;
}

TEST_F(Grid, DataLinesAreGreyOnASilverBackground)
{
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, silver);
    grid->setPalette(palette);
    fill(3);
    const QImage image = render();
    // The pixel is on the line after column 0, beside row 1; the same column at y = 5 is beside
    // the title, whose line stays black whatever the background.
    EXPECT_EQ(image.pixelColor(97, 25), grey);
    EXPECT_EQ(image.pixelColor(20, 37), grey);
    EXPECT_EQ(image.pixelColor(97, 5), black);
}

TEST_F(Grid, PaintsOnlyTheVisibleRowsOfAHundredThousand)
{
    fill(100001);
    const int visible = grid->visibleRowCount();
    // The first page, one in the middle, and the last full page, whose bottom row is 100000.
    for (int top : {1, 50000, 100000 - visible + 1}) {
        grid->setTopRow(top);
        render();
        const std::vector<int> rows = paintedRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), 0);
        EXPECT_EQ(rows[1], top);
        // The title, the fully visible rows and at most one row cut off at the bottom.
        EXPECT_LE(rows.size(), static_cast<size_t>(visible + 2)) << top;
        // The list holds the title and then rows from top on, so its last entry is top + size - 2:
        // {0, 1, 2, 3, 4, 5} with top 1 ends at 1 + 6 - 2 = 5. The minimum stops it at the last
        // row.
        EXPECT_EQ(rows.back(), std::min(100000, top + static_cast<int>(rows.size()) - 2));
    }
}

TEST_F(Grid, TopRowIsNotClampedUntilTheNextChangeOfSizeWidthOrRowCount)
{
    fill(30);
    const int visible = grid->visibleRowCount();
    // The top row that puts row 29 at the bottom of a full page: with 4 visible rows it is 26,
    // showing 26 to 29.
    const int lastPage = 30 - visible;
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_EQ(bar->maximum(), lastPage);

    struct Change {
        const char* what;
        std::function<void(StringGridWidget&)> apply;
    } changes[] = {
        {"size", [](StringGridWidget& g) { g.resize(289, 120); }},
        {"column width", [](StringGridWidget& g) { g.setColWidth(1, 91); }},
        {"row count", [](StringGridWidget& g) { g.setRowCount(31); }},
    };
    // Row 28 lies past the last page, so any clamping would move it. Setting the width and count
    // they already have must not trigger it.
    grid->setTopRow(28);
    grid->setColWidth(0, 97);
    grid->setRowCount(30);
    EXPECT_EQ(grid->topRow(), 28) << "an unchanged width or count is no change";
    for (const Change& change : changes) {
        // Set again on each pass because the change before has clamped it. The changes add up: the
        // later passes run on the resized grid.
        grid->setTopRow(28);
        EXPECT_EQ(grid->topRow(), 28);
        EXPECT_EQ(bar->value(), bar->maximum()) << "thumb at its end";
        // The rows below 29 show the background.
        const QImage image = render();
        // With 28 on top, rows 28 and 29 take the two slots under the title; the slot after them
        // starts at y = 57 and is empty.
        EXPECT_EQ(image.pixelColor(20, 19 * 3 + 5), white) << change.what;
        EXPECT_EQ(paintedRows().back(), grid->rowCount() - 1);

        change.apply(*grid);
        // The getter already gives the clamped row, before any paint has moved the scroll bar.
        EXPECT_EQ(grid->topRow(), grid->rowCount() - grid->visibleRowCount()) << change.what;
        // A hidden grid's getters store nothing; its next paint does.
        render();
        EXPECT_EQ(bar->value(), grid->topRow()) << change.what;
    }
}

TEST_F(Grid, AHiddenGridKeepsItsTopRowWhenShown)
{
    fill(30);
    grid->resize(289, 150); // hidden: the resize event waits for the show
    grid->setTopRow(27);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // At this height about six data rows fit, so the last page starts near 24; had the resize
    // delivered by the show counted as a change, 27 would have been clamped.
    EXPECT_EQ(grid->topRow(), 27);
}

TEST_F(Grid, ScrollBarShowsOnlyWhenTheRowsDoNotFit)
{
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    fill(3);
    // Lets pending layout and show events run before the bars' visibility is read.
    QApplication::processEvents();
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    fill(30);
    QApplication::processEvents();
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    // Scrolling by the bar moves the top row.
    grid->verticalScrollBar()->setValue(7);
    EXPECT_EQ(grid->topRow(), 7);
}

TEST_F(Grid, ARowCountOfOneUnfixesTheTitleRow)
{
    fill(10);
    grid->setTopRow(4);
    grid->setRowCount(1);
    // Fixed rows must stay fewer than rows, so a single row cannot be a title; the top row then
    // falls back to 0.
    EXPECT_EQ(grid->fixedRows(), 0);
    EXPECT_EQ(grid->topRow(), 0);
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(97, 5), silver) << "row 0 is a data row now";
    EXPECT_EQ(image.pixelColor(20, 25), white);
    EXPECT_ERROR_MSG(grid->setFixedRows(1), Error, "Fixed row count must be less than row count");
    grid->setRowCount(5);
    grid->setFixedRows(1);
    // With row 0 fixed again, the first row that can scroll is row 1.
    EXPECT_EQ(grid->topRow(), 1);
}

TEST_F(Grid, OutOfRangeIndexesThrow)
{
    fill(10);
    // The values sit just outside the limits: row 0 is fixed and cannot be the top, the last of
    // ten rows is 9, and columns run from 0 to 2. The unary plus turns each lambda into a plain
    // function pointer, giving the list a single type.
    for (auto bad :
         {+[](StringGridWidget& g) { g.setTopRow(0); }, +[](StringGridWidget& g) { g.setTopRow(10); },
          +[](StringGridWidget& g) { g.setColWidth(3, 5); },
          +[](StringGridWidget& g) { (void)g.colWidth(-1); }})
        EXPECT_ERROR_MSG(bad(*grid), Error, "Grid index out of range");
}

TEST_F(Grid, RowsDroppedOffTheEndComeBackWithTheirText)
{
    fill(10);
    grid->setRowCount(4);
    // Row 8 is past the end now and reads as empty, but its text is kept for when the count grows
    // again.
    EXPECT_EQ(grid->cell(0, 8), "");
    grid->setRowCount(10);
    EXPECT_EQ(grid->cell(0, 8), "f8");
}

TEST_F(Grid, SetCellRepaintsOnlyThatCellAndOnlyWhenItShows)
{
    fill(1000);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QApplication::processEvents();
    // The paints caused by showing the grid have run by now, so what is recorded from here on
    // comes from the two setCell calls.
    calls.clear();
    grid->setCell(1, 900, "1.0.0.0");
    grid->setCell(2, 2, "2.0.0.0");
    QApplication::processEvents();
    // Row 900 is scrolled out of view and adds no call; a repaint of the whole row or viewport
    // would give more than one.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].col, 2);
    EXPECT_EQ(calls[0].row, 2);
}

TEST_F(Grid, ClicksAndKeysMoveTheCurrentCellAndScrollItIntoView)
{
    fill(30);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const int visible = grid->visibleRowCount();
    // x = 120 is within column 1 (98 to 187) and y = 43 within row 2 (38 to 55).
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(120, 19 * 2 + 5));
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->row(), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(120, 5));
    EXPECT_EQ(grid->row(), 2) << "the title row is not a current cell";

    // Each step starts from the cell the one before left. The repeated Right and Up check that
    // movement stops at the last column and at row 1 and does not wrap or enter the title row.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int col, row;
    } steps[] = {
        {Qt::Key_Right, {}, 2, 2},
        {Qt::Key_Right, {}, 2, 2},
        {Qt::Key_Home, {}, 0, 2},
        {Qt::Key_End, {}, 2, 2},
        {Qt::Key_Down, {}, 2, 3},
        {Qt::Key_Up, {}, 2, 2},
        {Qt::Key_Up, {}, 2, 1},
        {Qt::Key_Up, {}, 2, 1},
        {Qt::Key_PageDown, {}, 2, 1 + visible},
        {Qt::Key_End, Qt::ControlModifier, 2, 29},
        {Qt::Key_Home, Qt::ControlModifier, 2, 1},
    };
    for (const Step& s : steps) {
        QTest::keyClick(grid.get(), s.key, s.mods);
        EXPECT_EQ(grid->col(), s.col) << s.key;
        EXPECT_EQ(grid->row(), s.row) << s.key;
        // Whichever key moved it, the current row must lie among the fully visible rows.
        EXPECT_GE(grid->row(), grid->topRow());
        EXPECT_LT(grid->row(), grid->topRow() + visible);
    }
}

TEST_F(Grid, AClickOnAGridLineMovesNoCell)
{
    fill(10);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(120, 19 * 2 + 5));
    ASSERT_EQ(grid->col(), 1);
    ASSERT_EQ(grid->row(), 2);
    // Rows are 18 high with a line under each; columns 97 and 90 with a line after each.
    const QPoint onLines[] = {{97, 19 * 3 + 5}, {188, 19 * 3 + 5}, {20, 19 * 3 + 18}, {97, 18}};
    // The points are the line after column 0, the one after column 1 (98 + 90 = 188), the one
    // under row 3 (57 + 18 = 75), and a crossing under the title.
    for (const QPoint& p : onLines) {
        int col = -1;
        int row = -1;
        EXPECT_FALSE(grid->cellAt(p, col, row)) << p.x() << "," << p.y();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        EXPECT_EQ(grid->col(), 1) << p.x() << "," << p.y();
        EXPECT_EQ(grid->row(), 2) << p.x() << "," << p.y();
    }
    int col = -1;
    int row = -1;
    // Column 0 ends at x = 96 and row 3 at y = 57 + 17 = 74, so one pixel further either way is a
    // line.
    EXPECT_TRUE(grid->cellAt({96, 19 * 3 + 17}, col, row)) << "the last pixel before the lines";
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 3);
}

TEST_F(Grid, ACellCutOffByItsColumnShowsItsWholeTextAsATooltip)
{
    const QString text = "10.0.18362.1350";
    grid->setTextIndent(6);
    fill(4);
    grid->setCell(1, 1, "1.2");
    grid->setCell(1, 2, text.toStdString());
    grid->setCell(1, 3, text.toStdString());
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // Column 1 exactly wide enough for the text from the indent; column 2 one pixel short.
    const int fits = 6 + grid->viewport()->fontMetrics().horizontalAdvance(text);
    // The text starts at the indent of 6, so the width must cover both; at exactly that width
    // nothing is cut off and no tip is due.
    grid->setColWidth(1, fits);
    grid->setCell(2, 2, text.toStdString());
    grid->setColWidth(2, fits - 1);

    const auto at = [&](int c, int r) { return grid->cellRect(c, r).center(); };
    EXPECT_EQ(grid->toolTipAt(at(1, 1)), "");
    EXPECT_EQ(grid->toolTipAt(at(1, 2)), "") << "exactly at the edge";
    EXPECT_EQ(grid->toolTipAt(at(2, 2)), text);
    EXPECT_EQ(grid->toolTipAt(QPoint(0, 19 * 2 + 18)), "") << "on a line";

    // The pointer resting on the cell brings the tip up; on a cell that fits it goes.
    const auto hover = [&](const QPoint& p) {
        // Sends the tooltip event straight to the viewport, so the test need not wait for the
        // pointer to rest.
        QHelpEvent help(QEvent::ToolTip, p, grid->viewport()->mapToGlobal(p));
        QApplication::sendEvent(grid->viewport(), &help);
    };
    hover(at(2, 2));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), text);
    hover(at(1, 1));
    // Qt may hide a tip after a short delay, so this waits for it to go.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, test::patienceMs));
}

TEST_F(Grid, ScreenReadersSeeATableWithTheTitlesAsHeaders)
{
    grid->setAccessibleName("Versions");
    fill(4);
    grid->setCell(0, 0, " File Name");
    grid->setCell(1, 0, " Version");
    grid->setCell(1, 2, "1.2.0.0");
    // The last byte is not valid UTF-8; the reader must get U+FFFD in its place with the rest of
    // the text intact.
    grid->setCell(2, 3, "caf\xc3\xa9 \xff");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    EXPECT_EQ(iface->text(QAccessible::Name), "Versions");
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    // The table counts data rows only: its row 1 is the grid's row 2. Its column description drops
    // the title's leading space, which the header cell's own name keeps.
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->columnDescription(1), "Version");

    QAccessibleInterface* cell = table->cellAt(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), "1.2.0.0");
    EXPECT_EQ(cell->text(QAccessible::Value), "1.2.0.0");
    EXPECT_EQ(cell->text(QAccessible::Description), "");
    // Set after the cell's interface was obtained, so the description has to be looked up when it
    // is asked for.
    grid->setDescribeCellHandler(
        [](int c, int r) { return "cell " + std::to_string(c) + "," + std::to_string(r); });
    EXPECT_EQ(cell->text(QAccessible::Description), "cell 1,2") << "the grid's row, title row counted";
    EXPECT_EQ(table->cellAt(1, 1), cell) << "one interface per cell";
    EXPECT_EQ(table->cellAt(2, 2)->text(QAccessible::Name), QString::fromUtf8("caf\xc3\xa9 \xef\xbf\xbd"));
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), 1);
    EXPECT_EQ(place->columnIndex(), 1);
    ASSERT_EQ(place->columnHeaderCells().size(), 1);
    EXPECT_EQ(place->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(place->columnHeaderCells()[0]->text(QAccessible::Name), " Version");
    // Child indexes do count the title row: grid row 2 times 3 columns plus column 1 is 7, and 4
    // rows of 3 give 12 children.
    EXPECT_EQ(iface->indexOfChild(cell), 2 * 3 + 1);
    EXPECT_EQ(iface->child(2 * 3 + 1), cell);
    EXPECT_EQ(iface->childCount(), 12);
    // Table row 3 would be grid row 4, one past the end.
    EXPECT_EQ(table->cellAt(3, 0), nullptr);
}

} // namespace
} // namespace tandrel
