// The result grid's cells: rows of byte strings, kept apart from the widget that paints them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tandrel {

class CellStore {
public:
    explicit CellStore(int colCount = 1, int rowCount = 1);

    int colCount() const { return colCount_; }
    int rowCount() const { return rowCount_; }
    // Counts below zero throw Error("Grid index out of range").
    void setColCount(int count);
    // Rows that drop off the end keep their text and show it again when the count grows.
    void setRowCount(int count);

    // A cell never written, or outside the grid, reads as empty.
    const std::string& cell(int col, int row) const;
    // A cell past the row or column count is kept for when the grid grows; a negative
    // index throws Error("Grid index out of range").
    void setCell(int col, int row, std::string text);
    // Blanks rows [first, end), keeping their storage for the next fill.
    void clearRows(int first, int end);
    // Room for rows in each column, so that a fill of that many grows no column again: taken
    // from the system only as the cells are written.
    void reserveRows(int rows);

private:
    int colCount_;
    int rowCount_;
    // A block a column, row after row: a hundred thousand rows are one allocation a column,
    // a pass down a column reads memory in order, and a column not yet written (Old Version,
    // while a folder is scanned) holds nothing. A column may hold more rows than rowCount_.
    std::vector<std::vector<std::string>> columns_;
};

} // namespace tandrel
