/*
 * Checks when a row counts as different and how many such rows a grid has. The version in column 1
 * is compared with the old version in column 2 as plain text, with row 0 left out as the title.
 * The count applies that rule to the rows within the current row count.
 */
#include "core/differs.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel {
namespace {

// One row's two version texts and whether they should count as different.
struct Pair {
    const char* version;
    const char* oldVersion;
    bool differs;
};

class DiffersRule : public testing::TestWithParam<Pair> {};

TEST_P(DiffersRule, ComparesTheTwoTextsExactly)
{
    const Pair p = GetParam();
    CellStore cells(3, 2);
    cells.setCell(0, 1, "setup.exe");
    cells.setCell(1, 1, p.version);
    cells.setCell(2, 1, p.oldVersion);
    EXPECT_EQ(rowDiffers(cells, 1), p.differs) << '"' << p.version << "\" vs \"" << p.oldVersion << '"';
}

// No meaning is read into the texts: 12/03/99 and 12/3/99 differ, as do a leading zero, a trailing
// blank or another case. Two empty texts are equal, but one empty side is a difference.
INSTANTIATE_TEST_SUITE_P(Pairs, DiffersRule,
                         testing::Values(Pair{"1.2.0.0", "1.2.0.0", false}, Pair{"1.2.0.0", "1.2.0.1", true},
                                         Pair{"1.2.0.0", "", true}, Pair{"", "1.2.0.0", true},
                                         Pair{"", "", false}, Pair{"12/03/99", "12/3/99", true},
                                         Pair{"a.b", "A.B", true}, Pair{"1.2.0.0", "1.2.0.0 ", true},
                                         Pair{"1.2.0.0", "01.2.0.0", true}));

TEST(DiffersRule, TheTitleRowNeverDiffers)
{
    CellStore cells(3, 2);
    cells.setCell(1, 0, " Version");
    cells.setCell(2, 0, " Old Version");
    EXPECT_FALSE(rowDiffers(cells, 0));
}

TEST(DiffersRule, AFileNameDoesNotCount)
{
    CellStore cells(3, 2);
    cells.setCell(0, 1, "only-a-name.dll");
    EXPECT_FALSE(rowDiffers(cells, 1));
}

TEST(CountDifferingRows, CountsDataRowsOnlyWithinTheRowCount)
{
    CellStore cells(3, 6);
    cells.setCell(1, 0, " Version");
    cells.setCell(2, 0, " Old Version");
    // Entry r - 1 fills row r, so rows 2, 3 and 4 differ and rows 1 and 5 do not.
    const char* rows[][2] = {{"1.0", "1.0"}, {"1.0", "1.1"}, {"", "2.0"}, {"3.0", ""}, {"", ""}};
    for (int r = 1; r <= 5; ++r) {
        cells.setCell(1, r, rows[r - 1][0]);
        cells.setCell(2, r, rows[r - 1][1]);
    }
    EXPECT_EQ(countDifferingRows(cells), 3);
    // Row 4 drops off the end; its kept text is not counted.
    cells.setRowCount(4);
    EXPECT_EQ(countDifferingRows(cells), 2);
    // Only the title row is left, and its two differing titles must not be counted.
    cells.setRowCount(1);
    EXPECT_EQ(countDifferingRows(cells), 0);
}

} // namespace
} // namespace tandrel
