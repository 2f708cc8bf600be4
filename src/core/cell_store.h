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

private:
    // Rows stored, which may be more than rowCount_.
    std::size_t storedRows() const { return width_ == 0 ? 0 : cells_.size() / width_; }
    void widen(std::size_t width);

    int colCount_;
    int rowCount_;
    // One block, row after row, width_ cells a row: a hundred thousand rows are one
    // allocation and a pass over them reads memory in order. width_ may differ from
    // colCount_: it is the widest row ever written.
    std::size_t width_ = 0;
    std::vector<std::string> cells_;
};

} // namespace tandrel
