/*
 * Connects the StringGrid control to the StringGridWindow that does the work. The constructor
 * wraps a new window in a GridNative, which owns it, and passes that to Control. The methods then
 * fetch the window through gridWindow and forward to it, so range checks, clamping, scrolling and
 * repainting happen there.
 */
#include "platform/string_grid.h"

#include "platform/win32/control_native.h"
#include "platform/win32/string_grid_window.h"

namespace tandrel {

namespace {
struct GridNative : Control::Native {
    // The base is initialised before the members, so made->handle() is read while made still holds
    // the window.
    explicit GridNative(std::unique_ptr<StringGridWindow> made)
        : Native(made->handle()), grid(std::move(made))
    {
    }
    std::unique_ptr<StringGridWindow> grid;
    StringGrid::DescribeCellHandler describeCell;
};

GridNative& gridNative(const StringGrid& grid)
{
    return static_cast<GridNative&>(grid.native());
}

std::unique_ptr<GridNative> makeGrid(Control* parent)
{
    return std::make_unique<GridNative>(std::make_unique<StringGridWindow>(windowOf(parent)));
}
} // namespace

// Gives null for a null grid. The methods below pass this, so they use the result without a check.
StringGridWindow* gridWindow(const StringGrid* grid)
{
    return grid ? gridNative(*grid).grid.get() : nullptr;
}

StringGrid::StringGrid(Control* parent) : Control(makeGrid(parent), parent) {}

const CellStore& StringGrid::cells() const
{
    return gridWindow(this)->cells();
}

// Edits through this reference neither repaint nor adjust the current row. cellsMutated has to
// follow, given the row count from before the edit: after a cut from 10 rows to 4, that is 10.
CellStore& StringGrid::editableCells()
{
    return gridWindow(this)->cells_;
}

void StringGrid::cellsMutated(int rowsBefore) noexcept
{
    gridWindow(this)->cellsMutated(rowsBefore);
}

void StringGrid::setCell(int col, int row, std::string text)
{
    gridWindow(this)->setCell(col, row, std::move(text));
}

void StringGrid::clearRows(int firstRow)
{
    gridWindow(this)->clearRows(firstRow);
}

void StringGrid::setColCount(int count)
{
    gridWindow(this)->setColCount(count);
}

void StringGrid::setRowCount(int count)
{
    gridWindow(this)->setRowCount(count);
}

int StringGrid::fixedRows() const
{
    return gridWindow(this)->fixedRows();
}

void StringGrid::setFixedRows(int count)
{
    gridWindow(this)->setFixedRows(count);
}

int StringGrid::colWidth(int col) const
{
    return gridWindow(this)->colWidth(col);
}

void StringGrid::setColWidth(int col, int width)
{
    gridWindow(this)->setColWidth(col, width);
}

int StringGrid::defaultRowHeight() const
{
    return gridWindow(this)->defaultRowHeight();
}

void StringGrid::setDefaultRowHeight(int height)
{
    gridWindow(this)->setDefaultRowHeight(height);
}

int StringGrid::topRow() const
{
    return gridWindow(this)->topRow();
}

// Throws for a fixed row or one past the end, whereas setCurrentRow clamps its row.
void StringGrid::setTopRow(int row)
{
    gridWindow(this)->setTopRow(row);
}

int StringGrid::visibleRowCount() const
{
    return gridWindow(this)->visibleRowCount();
}

int StringGrid::col() const
{
    return gridWindow(this)->col();
}

int StringGrid::row() const
{
    return gridWindow(this)->row();
}

void StringGrid::setCurrentRow(int row)
{
    gridWindow(this)->setCurrentRow(row);
}

void StringGrid::setDrawCellHandler(DrawCellHandler handler)
{
    gridWindow(this)->setDrawCellHandler(std::move(handler));
}

void StringGrid::setDescribeCellHandler(DescribeCellHandler handler)
{
    // Kept for the screen reader's side, which the Windows grid does not offer yet.
    gridNative(*this).describeCell = std::move(handler);
}

void StringGrid::setOnRowActivated(RowActivatedHandler handler)
{
    gridWindow(this)->setRowActivatedHandler(std::move(handler));
}

void StringGrid::setTextIndent(int pixels)
{
    gridWindow(this)->setTextIndent(pixels);
}

void StringGrid::invalidate()
{
    gridWindow(this)->invalidate();
}

// Paints at once what invalidate and other changes have marked, instead of waiting for the message
// queue.
void StringGrid::repaint()
{
    gridWindow(this)->repaint();
}

Rect StringGrid::cellRect(int col, int row) const
{
    return gridWindow(this)->cellRect(col, row);
}

// Converted from the system colour as it is at the time of the call, so the result can change with
// the user's colour settings.
Color StringGrid::color() const
{
    return toColor(gridWindow(this)->baseColor());
}

Color StringGrid::fontColor() const
{
    return toColor(gridWindow(this)->textColor());
}

} // namespace tandrel
