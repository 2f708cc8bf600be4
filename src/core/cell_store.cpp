#include "core/cell_store.h"

#include "core/error.h"

#include <algorithm>

namespace tandrel {

namespace {
const std::string& emptyCell()
{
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
    const auto r = static_cast<size_t>(row);
    const auto c = static_cast<size_t>(col);
    if (r >= rows_.size() || c >= rows_[r].size())
        return emptyCell();
    return rows_[r][c];
}

void CellStore::setCell(int col, int row, std::string text)
{
    checkIndex(col);
    checkIndex(row);
    const auto r = static_cast<size_t>(row);
    const auto c = static_cast<size_t>(col);
    if (r >= rows_.size()) {
        if (text.empty())
            return; // an empty cell needs no room
        rows_.resize(r + 1);
    }
    auto& cells = rows_[r];
    if (c >= cells.size()) {
        if (text.empty())
            return;
        cells.resize(c + 1);
    }
    cells[c] = std::move(text);
}

void CellStore::clearRows(int first, int end)
{
    checkIndex(first);
    const auto stop = std::min(rows_.size(), static_cast<size_t>(std::max(end, first)));
    for (auto r = static_cast<size_t>(first); r < stop; ++r)
        for (auto& text : rows_[r])
            text.clear();
}

} // namespace tandrel
