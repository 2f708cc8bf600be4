// The result grid's shape: three columns, a title row, then one file a row.
#pragma once

#include "core/text.h"

#include <string>
#include <string_view>
#include <utility>

namespace tandrel {

inline constexpr int fileNameColumn = 0;
inline constexpr int versionColumn = 1;
inline constexpr int oldVersionColumn = 2;
inline constexpr int columnCount = 3;
inline constexpr int titleRow = 0;
// One file a row from here on.
inline constexpr int firstDataRow = 1;
// The title row's texts, each with its leading blank.
inline constexpr const char* fileNameTitle = " File Name";
inline constexpr const char* versionTitle = " Version";
inline constexpr const char* oldVersionTitle = " Old Version";

// The row of the index-th file of a scan.
constexpr int rowOfFile(int index)
{
    return firstDataRow + index;
}

// Cells is a CellStore or a grid that repaints what it is given: anything with
// setCell(col, row, text).
template <class Cells>
void writeTitles(Cells& cells)
{
    cells.setCell(fileNameColumn, titleRow, fileNameTitle);
    cells.setCell(versionColumn, titleRow, versionTitle);
    cells.setCell(oldVersionColumn, titleRow, oldVersionTitle);
}

// The index-th scanned file: its name lower-cased A to Z, as lists compare names, and
// the text of its Version column.
template <class Cells>
void writeScannedRow(Cells& cells, int index, std::string_view name, std::string versionText)
{
    cells.setCell(fileNameColumn, rowOfFile(index), lowerAscii(name));
    cells.setCell(versionColumn, rowOfFile(index), std::move(versionText));
}
// The same with a name the cells may keep, lower-cased where it stands.
template <class Cells>
void writeScannedRow(Cells& cells, int index, std::string&& name, std::string versionText)
{
    for (char& c : name)
        c = asciiLower(c);
    cells.setCell(fileNameColumn, rowOfFile(index), std::move(name));
    cells.setCell(versionColumn, rowOfFile(index), std::move(versionText));
}

} // namespace tandrel
