/*
 * Connects the platform's StringGrid to StringGridWidget, which holds the cells and does the
 * layout, painting and input. Calls pass through gridWidget(), which finds the widget in the
 * control's native part, and rectangles, colours and the draw handler's painter are converted on
 * the way. Row activation travels in the other direction, from the widget's signal to the handler
 * kept in GridNative.
 */
#include "platform/string_grid.h"

#include "platform/qt/control_native.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/string_grid_widget.h"

#include <QPalette>

namespace tandrel {

namespace {
struct GridNative : Control::Native {
    explicit GridNative(StringGridWidget* made) : Native(made), grid(made) {}
    StringGridWidget* grid;
    StringGrid::RowActivatedHandler rowActivated;
};

GridNative& gridNative(const StringGrid& grid)
{
    // The cast holds because the constructor gives Control the GridNative that makeGrid() built.
    return static_cast<GridNative&>(grid.native());
}

std::unique_ptr<GridNative> makeGrid(Control* parent)
{
    auto native = std::make_unique<GridNative>(new StringGridWidget(widgetOf(parent)));
    QObject::connect(native->grid, &StringGridWidget::rowActivated, native->grid,
                     [handler = &native->rowActivated](int row) {
                         if (*handler)
                             (*handler)(row);
                     });
    return native;
}
} // namespace

StringGridWidget* gridWidget(const StringGrid* grid)
{
    return grid ? gridNative(*grid).grid : nullptr;
}

StringGrid::StringGrid(Control* parent) : Control(makeGrid(parent), parent) {}

const CellStore& StringGrid::cells() const
{
    return gridWidget(this)->cells();
}

CellStore& StringGrid::editableCells()
{
    // Writes through this reference bypass the widget's repainting and row bookkeeping, so
    // cellsMutated() has to follow, with the row count read before the first write.
    return gridWidget(this)->cells_;
}

void StringGrid::cellsMutated(int rowsBefore) noexcept
{
    gridWidget(this)->cellsMutated(rowsBefore);
}

void StringGrid::setCell(int col, int row, std::string text)
{
    gridWidget(this)->setCell(col, row, std::move(text));
}

void StringGrid::clearRows(int firstRow)
{
    gridWidget(this)->clearRows(firstRow);
}

void StringGrid::setColCount(int count)
{
    gridWidget(this)->setColCount(count);
}

void StringGrid::setRowCount(int count)
{
    gridWidget(this)->setRowCount(count);
}

int StringGrid::fixedRows() const
{
    return gridWidget(this)->fixedRows();
}

void StringGrid::setFixedRows(int count)
{
    gridWidget(this)->setFixedRows(count);
}

int StringGrid::colWidth(int col) const
{
    return gridWidget(this)->colWidth(col);
}

void StringGrid::setColWidth(int col, int width)
{
    gridWidget(this)->setColWidth(col, width);
}

int StringGrid::defaultRowHeight() const
{
    return gridWidget(this)->defaultRowHeight();
}

void StringGrid::setDefaultRowHeight(int height)
{
    gridWidget(this)->setDefaultRowHeight(height);
}

int StringGrid::topRow() const
{
    return gridWidget(this)->topRow();
}

void StringGrid::setTopRow(int row)
{
    gridWidget(this)->setTopRow(row);
}

int StringGrid::visibleRowCount() const
{
    return gridWidget(this)->visibleRowCount();
}

int StringGrid::col() const
{
    return gridWidget(this)->col();
}

int StringGrid::row() const
{
    return gridWidget(this)->row();
}

void StringGrid::setCurrentRow(int row)
{
    gridWidget(this)->setCurrentRow(row);
}

void StringGrid::setDrawCellHandler(DrawCellHandler handler)
{
    // An empty handler is passed on as empty. Wrapped in the lambda below it would count as set,
    // and the widget would call it instead of filling the cell with the background.
    if (!handler) {
        gridWidget(this)->setDrawCellHandler({});
        return;
    }
    gridWidget(this)->setDrawCellHandler(
        [handler = std::move(handler)](int col, int row, const QRect& rect, QPainter& painter) {
            // The canvas lives for this one call, so a handler must not keep a reference to it.
            PainterCanvas canvas(painter);
            handler(col, row, toRect(rect), canvas);
        });
}

void StringGrid::setDescribeCellHandler(DescribeCellHandler handler)
{
    gridWidget(this)->setDescribeCellHandler(std::move(handler));
}

std::string StringGrid::toolTipText(int col, int row, bool textCutOff) const
{
    return gridWidget(this)->toolTipText(col, row, textCutOff);
}

void StringGrid::setOnRowActivated(RowActivatedHandler handler)
{
    gridNative(*this).rowActivated = std::move(handler);
}

void StringGrid::setTextIndent(int pixels)
{
    gridWidget(this)->setTextIndent(pixels);
}

void StringGrid::invalidate()
{
    gridWidget(this)->invalidate();
}

void StringGrid::repaint()
{
    // Paints before returning, whereas invalidate() only queues a repaint for the event loop.
    gridWidget(this)->viewport()->repaint();
}

Rect StringGrid::cellRect(int col, int row) const
{
    return toRect(gridWidget(this)->cellRect(col, row));
}

Color StringGrid::color() const
{
    // Taken from the viewport's palette, the same place the widget takes its background from.
    return toColor(gridWidget(this)->viewport()->palette().color(QPalette::Base));
}

Color StringGrid::fontColor() const
{
    return toColor(gridWidget(this)->viewport()->palette().color(QPalette::Text));
}

} // namespace tandrel
