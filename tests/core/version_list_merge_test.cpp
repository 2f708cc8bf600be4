#include "core/error.h"
#include "core/fs.h"
#include "core/version_list.h"
#include "core/version_list_merge.h"
#include "support/expect_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tandrel {
namespace {

using Row = std::vector<std::string>; // File Name, Version, Old Version
using Rows = std::vector<Row>;

const Row titles{" File Name", " Version", " Old Version"};

CellStore storeOf(const Rows& rows)
{
    CellStore cells(3, static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 3; ++c)
            cells.setCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
    return cells;
}

Rows rowsOf(const CellStore& cells)
{
    Rows rows;
    for (int r = 0; r < cells.rowCount(); ++r)
        rows.push_back({cells.cell(0, r), cells.cell(1, r), cells.cell(2, r)});
    return rows;
}

// The rows the store shows again when it grows must all be blank.
bool rowsPastTheEndAreBlank(CellStore cells)
{
    const int end = cells.rowCount();
    cells.setRowCount(end + 4);
    for (int r = end; r < end + 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (!cells.cell(c, r).empty())
                return false;
    return true;
}

const Rows scanned{titles, {"a.dll", "1.0", ""}, {"b.dll", "2.0", ""}, {"c.exe", "3.0", ""}};
const std::string sameList = "before\r\na.dll,1.0\r\nb.dll,2.0\r\nc.exe,3.0\r\n";

TEST(VersionListMerge, LoadsIntoTheOldVersionColumnAndCountsTheDifferences)
{
    struct Case {
        const char* what;
        Rows initial;
        std::vector<std::string> lists; // loaded in turn; the count is the last one's
        Rows final;
        int count;
    };
    const Case cases[] = {
        {"the same, unchanged folder",
         scanned,
         {sameList},
         {titles, {"a.dll", "1.0", "1.0"}, {"b.dll", "2.0", "2.0"}, {"c.exe", "3.0", "3.0"}},
         0},
        {"one version changed",
         scanned,
         {"d\r\na.dll,1.0\r\nb.dll,2.1\r\nc.exe,3.0\r\n"},
         {titles, {"a.dll", "1.0", "1.0"}, {"b.dll", "2.0", "2.1"}, {"c.exe", "3.0", "3.0"}},
         1},
        {"an empty file", scanned, {""}, scanned, 3},
        {"the description only", scanned, {"d\r\n"}, scanned, 3},
        {"names only in the list are appended",
         scanned,
         {"d\r\nnew.dll,4.0\r\ngone.dll,\r\na.dll,1.0\r\n"},
         {titles,
          {"a.dll", "1.0", "1.0"},
          {"b.dll", "2.0", ""},
          {"c.exe", "3.0", ""},
          {"new.dll", "", "4.0"},
          {"gone.dll", "", ""}},
         3},
        {"a second load replaces the first",
         scanned,
         {"d\r\na.dll,0.9\r\nold.dll,1\r\nolder.dll,2\r\n", "d\r\nb.dll,2.0\r\n"},
         {titles, {"a.dll", "1.0", ""}, {"b.dll", "2.0", "2.0"}, {"c.exe", "3.0", ""}},
         2},
        {"capitals in the list",
         scanned,
         {"d\r\nA.DLL,1.0\r\n B.Dll ,2.0\r\n"},
         {titles, {"a.dll", "1.0", "1.0"}, {"b.dll", "2.0", "2.0"}, {"c.exe", "3.0", ""}},
         1},
        {"a blank last line",
         scanned,
         {sameList + "\r\n"},
         {titles, {"a.dll", "1.0", "1.0"}, {"b.dll", "2.0", "2.0"}, {"c.exe", "3.0", "3.0"}, {"", "", ""}},
         0},
        {"a name listed twice: one row, the later version",
         scanned,
         {"d\r\na.dll,0.9\r\nx.dll,1\r\na.dll,1.0\r\nx.dll,2\r\n"},
         {titles, {"a.dll", "1.0", "1.0"}, {"b.dll", "2.0", ""}, {"c.exe", "3.0", ""}, {"x.dll", "", "2"}},
         3},
        {"empty names go to the first row without a name",
         {titles, {"a.dll", "1.0", ""}, {"", "5.0", ""}, {"", "6.0", ""}},
         {"d\r\n,5.0\r\n"},
         {titles, {"a.dll", "1.0", ""}, {"", "5.0", "5.0"}, {"", "6.0", ""}},
         2},
        {"empty names appended once",
         scanned,
         {"d\r\n,1\r\nno comma\r\n"},
         {titles, {"a.dll", "1.0", ""}, {"b.dll", "2.0", ""}, {"c.exe", "3.0", ""}, {"", "", "no comma"}},
         4},
        {"the rows an aborted scan left empty are dropped",
         {titles, {"a.dll", "1.0", ""}, {"", "", ""}, {"", "", ""}},
         {"d\r\nb.dll,2\r\n"},
         {titles, {"a.dll", "1.0", ""}, {"b.dll", "", "2"}},
         2},
        {"a grid of its title row only",
         {titles},
         {"d\r\nx.dll,1\r\ny.dll,\r\nx.dll,2\r\n"},
         {titles, {"x.dll", "", "2"}, {"y.dll", "", ""}},
         1},
        {"twice into such a grid: row 1 stays",
         {titles},
         {"d\r\nx.dll,1\r\ny.dll,2\r\n", "d\r\nz.dll,5\r\n"},
         {titles, {"x.dll", "", ""}, {"z.dll", "", "5"}},
         1},
        {"twice into such a grid: row 1 merged",
         {titles},
         {"d\r\nx.dll,1\r\ny.dll,2\r\n", "d\r\nx.dll,7\r\n"},
         {titles, {"x.dll", "", "7"}},
         1},
    };
    test::TempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CellStore cells = storeOf(c.initial);
        int count = -1;
        for (const auto& list : c.lists)
            count = loadVersionList(cells, temp.write("list.csv", list));
        EXPECT_EQ(rowsOf(cells), c.final);
        EXPECT_EQ(count, c.count);
        EXPECT_TRUE(rowsPastTheEndAreBlank(cells));
    }
}

TEST(VersionListMerge, AFailedOpenLeavesTheGridCleanedUp)
{
    CellStore cells = storeOf({titles, {"a.dll", "1.0", "1.0"}, {"x.dll", "", "2"}});
    test::TempFolder temp;
    EXPECT_IO_ERROR(loadVersionList(cells, temp.path() + "/none.csv"), ENOENT, "File not found");
    EXPECT_EQ(rowsOf(cells), (Rows{titles, {"a.dll", "1.0", ""}}));
}

TEST(VersionListMerge, EntriesAddedByHandFollowTheSameRule)
{
    // The title row is never an entry's: a baseline's name is any text, " File Name" too.
    CellStore cells = storeOf({titles, {"a.dll", "1.0", ""}, {"a.dll", "1.1", ""}});
    VersionListMerge merge(cells);
    merge.add("a.dll", "1.1");
    merge.add(" File Name", "t");
    merge.add("n.dll", "1");
    merge.add("n.dll", "2");
    EXPECT_EQ(rowsOf(cells),
              (Rows{titles,
                    {"a.dll", "1.0", "1.1"},
                    {"a.dll", "1.1", ""},
                    {" File Name", "", "t"},
                    {"n.dll", "", "2"}}));
}

TEST(VersionListMerge, ManyAppendedNamesAreFoundAgain)
{
    CellStore cells = storeOf({titles});
    VersionListMerge merge(cells);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 5000; ++i)
            merge.add("m" + std::to_string(i) + ".dll", std::to_string(pass));
    ASSERT_EQ(cells.rowCount(), 5001);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(cells.cell(2, i + 1), "1") << i;
    EXPECT_EQ(cells.cell(0, 5000), "m4999.dll");
}

TEST(VersionListMerge, ALoadEndsAsThoughEachEntryWereAddedAtOnce)
{
    // Names that come back while earlier ones still wait: at once, a few entries on,
    // about the depth of the wait, and far on; new names among them, which the index
    // must find again while they wait; and enough rows that the index grows.
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 400; ++i) {
        for (const int back : {1, 7, 15, 16, 17, 90}) {
            if (i % back == 0 && i >= back)
                entries.emplace_back("n" + std::to_string(i - back) + ".dll",
                                     std::to_string(i) + "/" + std::to_string(back));
        }
        entries.emplace_back((i % 3 ? "n" : "a") + std::to_string(i) + ".dll", std::to_string(i));
    }
    Rows start{titles};
    for (int i = 0; i < 200; ++i)
        start.push_back({"a" + std::to_string(i * 3) + ".dll", "1", ""});
    start.push_back({"a0.dll", "dup", ""});
    CellStore atOnce = storeOf(start);
    CellStore loaded = storeOf(start);
    VersionListMerge byAdd(atOnce);
    std::string list = "description\r\n";
    for (const auto& [name, version] : entries) {
        byAdd.add(name, version);
        list += FormatVersionListLine(name, version) + "\r\n";
    }
    test::TempFolder temp;
    const std::string path = temp.write("list.csv", list);
    // The load pipelines its lookups; the rows must come out as though it did not.
    loadVersionList(loaded, path);
    ASSERT_GT(atOnce.rowCount(), 400);
    EXPECT_EQ(rowsOf(loaded), rowsOf(atOnce));
}

TEST(VersionListSave, WritesTheGridsRowsAndReadsBackWithoutDifferences)
{
    test::TempFolder temp;
    const std::string path = temp.path() + "/list.csv";
    // After a comparison: the appended row is written with a lone comma, Old Version never.
    CellStore cells = storeOf({titles, {"a.dll", "1.0", "0.9"}, {"b.dll", "2.0", ""}, {"only.dll", "", "3"}});
    saveVersionList(cells, path, "before the update");
    EXPECT_EQ(temp.read("list.csv"), "before the update\r\na.dll,1.0\r\nb.dll,2.0\r\nonly.dll,\r\n");

    CellStore rescan = storeOf(scanned);
    saveVersionList(rescan, path, "");
    EXPECT_EQ(loadVersionList(rescan, path), 0);

    CellStore titleOnly = storeOf({titles});
    saveVersionList(titleOnly, path, "");
    EXPECT_EQ(ReadFirstLine(path), "");
    EXPECT_EQ(std::filesystem::file_size(path), 2u);
}

// Planted names must not forge the baseline: the next compare shows the real
// module's change, and each planted row shows as a difference of its own.
TEST(VersionListSave, NoNameAddsRemovesOrChangesAnotherRow)
{
    test::TempFolder temp;
    const std::string path = temp.path() + "/list.csv";
    const Rows planted{
        titles,
        {"a.dll", "1.0", ""},
        {"kernel.dll", "4.0.1000.1", ""},
        {"kernel.dll ", "4.0.1500.1", ""}, // read back trimmed
        {"zz\rkernel.dll,4.0.1500.1\r.dll", "1.0", ""}, // a line of its own
        {"zz\x1a.dll", "1.0", ""}, // the end of the text
        {"zz\x1a\rz", "1\r2", ""},
    };
    CellStore cells = storeOf(planted);
    EXPECT_EQ(saveVersionList(cells, path, "d\x1a"), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(temp.read("list.csv"),
              "d \r\na.dll,1.0\r\nkernel.dll,4.0.1000.1\r\nkernel.dll//040,4.0.1500.1\r\n"
              "zz//015kernel.dll,4.0.1500.1//015.dll,1.0\r\nzz//032.dll,1.0\r\nzz//032//015z,1//0152\r\n");

    Rows rescan = planted;
    rescan[2][1] = "4.0.1500.1"; // the real module changed
    CellStore next = storeOf(rescan);
    EXPECT_EQ(loadVersionList(next, path), 9); // the change, each planted row and its list-only twin
    const Rows merged = rowsOf(next);
    ASSERT_EQ(merged.size(), 11u);
    EXPECT_EQ(merged[1], (Row{"a.dll", "1.0", "1.0"}));
    EXPECT_EQ(merged[2], (Row{"kernel.dll", "4.0.1500.1", "4.0.1000.1"}));
    for (std::size_t r = 3; r < 7; ++r)
        EXPECT_EQ(merged[r][2], "") << r;
    EXPECT_EQ(merged[7], (Row{"kernel.dll//040", "", "4.0.1500.1"}));
    EXPECT_EQ(merged[8], (Row{"zz//015kernel.dll", "", "4.0.1500.1//015.dll,1.0"}));
}

// A line of any length costs a few kilobytes: a name longer than any path is cut
// and marked, so that it matches no row; a long version keeps its first 255.
TEST(VersionListFile, EntriesOfHugeLinesAreReadInBoundedMemory)
{
    test::TempFolder temp;
    const std::string hugeName(1 << 20, 'n');
    const std::string hugeVersion(1 << 20, '9');
    const std::string path = temp.write("huge.csv",
                                        "d\r\na.dll," + hugeVersion + "\r\n" + hugeName + ",1.0\r\n"
                                            + hugeName + "\r\nb.dll,2.0\r\n");
    CellStore cells = storeOf({titles, {"a.dll", "1", ""}, {"b.dll", "2.0", ""}});
    loadVersionList(cells, path);
    const Rows merged = rowsOf(cells);
    ASSERT_EQ(merged.size(), 5u);
    EXPECT_EQ(merged[1][2], std::string(255, '9'));
    EXPECT_EQ(merged[2][2], "2.0");
    EXPECT_EQ(merged[3][0].substr(0, fs::longestPath() + 1), std::string(fs::longestPath(), 'n') + "/");
    EXPECT_EQ(merged[3][2], "1.0");
    EXPECT_EQ(merged[4], (Row{"", "", std::string(255, 'n')})); // no comma: all version
}

// Blanks are trimmed before anything is cut: however many stand around a name, it matches
// its row; a name longer than any path stands cut, but keeps its version and its own row.
TEST(VersionListFile, NamesAreTrimmedBeforeTheyAreCutAndOverLongOnesKeepTheirVersion)
{
    test::TempFolder temp;
    const std::size_t longest = fs::longestPath();
    const std::string blanks(longest + 1000, ' ');
    const std::string longName(longest + 4000, 'n');
    const std::string longest1(longest, 'w');
    const std::string path =
        temp.write("blanks.csv",
                   "d\r\n" + blanks + "advapi32.dll,4.0.1500.1\r\n" + blanks + "\tKernel.DLL" + blanks + ","
                       + std::string(100, ' ') + "4.0\t" + blanks + "\r\n" + longest1
                       + ",2.0\r\n" // exactly the longest: kept whole
                       + longName + ",5.0\r\n" + longName + "x,6.0\r\n" + blanks + std::string(300, 'N')
                       + blanks + "," + blanks + "7.0\r\n" + "a" + blanks + "b,8.0\r\n");
    CellStore cells = storeOf({titles,
                               {"advapi32.dll", "4.0.1500.1", ""},
                               {"kernel.dll", "4.0", ""},
                               {longest1, "2.0", ""},
                               {std::string(300, 'n'), "1.0", ""}});
    EXPECT_EQ(loadVersionList(cells, path),
              4); // the N row, its version lost to blanks, and three only listed
    const Rows merged = rowsOf(cells);
    ASSERT_EQ(merged.size(), 8u);
    EXPECT_EQ(merged[1][2], "4.0.1500.1");
    EXPECT_EQ(merged[2][2], "4.0");
    EXPECT_EQ(merged[3][2], "2.0");
    // The version is what the first 255 bytes after the comma hold, trimmed: blanks here.
    EXPECT_EQ(merged[4], (Row{std::string(300, 'n'), "1.0", ""}));
    const std::string cut = std::string(longest, 'n') + "/";
    EXPECT_EQ(merged[5][0].substr(0, cut.size()), cut);
    EXPECT_EQ(merged[5][2], "5.0");
    EXPECT_EQ(merged[6][0].substr(0, cut.size()), cut);
    EXPECT_NE(merged[6][0], merged[5][0]);
    EXPECT_EQ(merged[6][2], "6.0");
    EXPECT_EQ(merged[7][0].substr(0, longest + 1), "a" + std::string(longest - 1, ' ') + "/");
    EXPECT_EQ(merged[7][2], "8.0");
    for (const Row& row : merged)
        EXPECT_LE(row[0].size(), longest + 17);
}

} // namespace
} // namespace tandrel
