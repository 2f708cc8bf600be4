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
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    if (c >= width_ || r >= storedRows())
        return emptyCell();
    return cells_[r * width_ + c];
}

void CellStore::setCell(int col, int row, std::string text)
{
    checkIndex(col);
    checkIndex(row);
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    if (c >= width_ || r >= storedRows()) {
        if (text.empty())
            return; // an empty cell needs no room
        if (c >= width_)
            widen(std::max(c + 1, static_cast<std::size_t>(colCount_)));
        if (r >= storedRows())
            cells_.resize((r + 1) * width_); // grows by doubling: a fill row by row stays linear
    }
    cells_[r * width_ + c] = std::move(text);
}

void CellStore::widen(std::size_t width)
{
    // Rare: only a write past every column written before lays the rows out anew.
    std::vector<std::string> wider(storedRows() * width);
    for (std::size_t r = 0; r < storedRows(); ++r)
        std::move(cells_.begin() + static_cast<std::ptrdiff_t>(r * width_),
                  cells_.begin() + static_cast<std::ptrdiff_t>((r + 1) * width_),
                  wider.begin() + static_cast<std::ptrdiff_t>(r * width));
    cells_.swap(wider);
    width_ = width;
}

void CellStore::clearRows(int first, int end)
{
    checkIndex(first);
    const auto stop = std::min(storedRows(), static_cast<std::size_t>(std::max(end, first)));
    for (auto i = static_cast<std::size_t>(first) * width_; i < stop * width_; ++i)
        cells_[i].clear();
}

} // namespace tandrel
