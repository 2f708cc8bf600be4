/*
 * Pins down how a CellStore separates the text it holds from the grid it shows. The column and row
 * counts act as a window: reads outside it give an empty string, while writes outside it are kept
 * and appear once the counts grow. Only overwriting or clearing a cell loses its text. The tests
 * therefore write first, then move the counts, then read, and the order of those steps is what
 * each one checks.
 */
#include "core/cell_store.h"

#include "core/error.h"
#include "support/expect_error.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel {
namespace {

TEST(CellStore, CellsNeverWrittenOrOutsideTheGridReadEmpty)
{
    // Columns come before rows, both in the constructor and in each cell call: the valid indexes
    // here are columns 0 to 2 and rows 0 to 4. The last two reads below step just past each edge.
    CellStore cells(3, 5);
    cells.setCell(1, 2, "1.2.0.0");
    EXPECT_EQ(cells.cell(1, 2), "1.2.0.0");
    EXPECT_EQ(cells.cell(0, 2), "");
    EXPECT_EQ(cells.cell(2, 4), "");
    EXPECT_EQ(cells.cell(-1, 2), "");
    EXPECT_EQ(cells.cell(1, -1), "");
    EXPECT_EQ(cells.cell(3, 2), "");
    EXPECT_EQ(cells.cell(1, 5), "");
}

TEST(CellStore, RowsPastTheCountKeepTheirTextUntilTheGridGrowsAgain)
{
    CellStore cells(3, 4);
    cells.setCell(0, 3, "kernel32.dll");
    cells.setRowCount(2);
    EXPECT_EQ(cells.rowCount(), 2);
    EXPECT_EQ(cells.cell(0, 3), "");
    // A write past the end is kept as well.
    cells.setCell(2, 6, "4.0.0.0");
    cells.setRowCount(10);
    EXPECT_EQ(cells.cell(0, 3), "kernel32.dll");
    EXPECT_EQ(cells.cell(2, 6), "4.0.0.0");
}

TEST(CellStore, ColumnsPastTheCountAndRowsPastTheCountSurviveAWiderWrite)
{
    CellStore cells(2, 3);
    cells.setCell(1, 2, "1.0.0.0");
    cells.setCell(0, 5, "gone.dll"); // past the rows
    cells.setRowCount(2);
    // Past every column written so far, and past the rows: the others keep their text.
    cells.setCell(4, 7, "wide");
    // Column 3 is beyond the two columns, so it reads empty until the column count reaches 5.
    cells.setCell(3, 1, "kept");
    EXPECT_EQ(cells.cell(3, 1), "");
    cells.setColCount(5);
    EXPECT_EQ(cells.cell(3, 1), "kept");
    cells.setRowCount(8);
    EXPECT_EQ(cells.cell(1, 2), "1.0.0.0");
    EXPECT_EQ(cells.cell(0, 5), "gone.dll");
    EXPECT_EQ(cells.cell(4, 7), "wide");
    EXPECT_EQ(cells.cell(2, 5), "");
    // Fewer columns hide the far ones without losing them.
    cells.setColCount(1);
    EXPECT_EQ(cells.cell(4, 7), "");
    cells.setColCount(5);
    EXPECT_EQ(cells.cell(4, 7), "wide");
    // Clearing does lose text, in far columns too: rows 5 and 7 become empty while row 2 keeps its
    // version.
    cells.clearRows(5, 8);
    EXPECT_EQ(cells.cell(0, 5), "");
    EXPECT_EQ(cells.cell(4, 7), "");
    EXPECT_EQ(cells.cell(1, 2), "1.0.0.0");
}

TEST(CellStore, BlankingARowBeforeAShrinkLeavesNothingToReappear)
{
    CellStore cells(3, 3);
    cells.setCell(1, 2, "1.0.0.0");
    // Writing an empty string replaces the kept text, so growing back to three rows has nothing to
    // show.
    cells.setCell(1, 2, "");
    cells.setRowCount(2);
    cells.setRowCount(3);
    EXPECT_EQ(cells.cell(1, 2), "");
}

TEST(CellStore, NegativeIndexesAndCountsThrow)
{
    CellStore cells(3, 2);
    // The unary plus turns each lambda into a plain function pointer, giving the braced list the
    // single element type it needs.
    for (auto write :
         {+[](CellStore& c) { c.setCell(-1, 0, "x"); }, +[](CellStore& c) { c.setCell(0, -1, "x"); },
          +[](CellStore& c) { c.setRowCount(-1); }, +[](CellStore& c) { c.setColCount(-1); }})
        EXPECT_ERROR_MSG(write(cells), Error, "Grid index out of range");
}

TEST(CellStore, HoldsTextBytesAsGiven)
{
    CellStore cells(3, 2);
    // The explicit length of 9 carries the zero byte and what follows it; without it the string
    // would end after four bytes.
    const std::string bytes("caf\xe9\0.dll", 9);
    cells.setCell(0, 1, bytes);
    EXPECT_EQ(cells.cell(0, 1), bytes);
}

TEST(CellStore, AHundredThousandRowsFillAndReadBack)
{
    CellStore cells(3, 100001);
    for (int r = 1; r < cells.rowCount(); ++r)
        cells.setCell(1, r, std::to_string(r));
    EXPECT_EQ(cells.cell(1, 1), "1");
    EXPECT_EQ(cells.cell(1, 100000), "100000");
    EXPECT_EQ(cells.cell(0, 100000), "");
}

} // namespace
} // namespace tandrel
