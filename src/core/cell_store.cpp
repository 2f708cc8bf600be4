/*
 * Keeps grid text in columns that grow only when a non-empty cell is written beyond them. The
 * column and row counts are separate from that storage: they limit what cell() shows, while
 * setCell and clearRows work on the storage itself. Reads outside either limit give an empty
 * string, whereas negative indexes in the changing methods throw.
 */
#include "core/cell_store.h"

#include "core/error.h"

#include <algorithm>

namespace tandrel {

namespace {
const std::string& emptyCell()
{
    // Static, so the reference cell() hands out stays valid after the call.
    static const std::string empty;
    return empty;
}

void checkIndex(int index)
{
    if (index < 0)
        throw Error("Grid index out of range");
}
} // namespace

CellStore::CellStore(int colCount, int rowCount) : colCount_(0), rowCount_(0)
{
    setColCount(colCount);
    setRowCount(rowCount);
}

void CellStore::setColCount(int count)
{
    checkIndex(count);
    colCount_ = count;
}

void CellStore::setRowCount(int count)
{
    checkIndex(count);
    // Nothing is allocated or freed here: a scan of 100,000 files resizes once and
    // the rows fill as they are written.
    rowCount_ = count;
}

const std::string& CellStore::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return emptyCell();
    const auto c = static_cast<std::size_t>(col);
    const auto r = static_cast<std::size_t>(row);
    // Inside the grid, but storage may still be shorter than the counts.
    if (c >= columns_.size() || r >= columns_[c].size())
        return emptyCell();
    return columns_[c][r];
}

void CellStore::setCell(int col, int row, std::string text)
{
    checkIndex(col);
    checkIndex(row);
    const auto c = static_cast<std::size_t>(col);
    const auto r = static_cast<std::size_t>(row);
    // On a new store, setCell(2, 5, "x") makes three columns: the third gets six rows, the first
    // two stay empty. Empty text returns early only here; over a stored cell it replaces the old
    // text.
    if (c >= columns_.size() || r >= columns_[c].size()) {
        if (text.empty())
            return; // an empty cell needs no room
        if (c >= columns_.size())
            columns_.resize(c + 1);
        if (r >= columns_[c].size())
            columns_[c].resize(r + 1); // grows by doubling: a fill row by row stays linear
    }
    columns_[c][r] = std::move(text);
}

void CellStore::reserveRows(int rows)
{
    checkIndex(rows);
    if (columns_.size() < static_cast<std::size_t>(colCount_))
        columns_.resize(static_cast<std::size_t>(colCount_));
    // This raises capacity, not size, so unwritten cells still fail the size test in cell() and
    // read as empty.
    for (auto& column : columns_)
        column.reserve(static_cast<std::size_t>(rows));
}

void CellStore::clearRows(int first, int end)
{
    checkIndex(first);
    for (auto& column : columns_) {
        // An end below first is raised to first, so a negative end cannot wrap to a huge size:
        // clearRows(3, -1) clears nothing.
        const auto stop = std::min(column.size(), static_cast<std::size_t>(std::max(end, first)));
        for (auto r = static_cast<std::size_t>(first); r < stop; ++r)
            column[r].clear();
    }
}

} // namespace tandrel
