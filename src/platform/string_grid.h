// A string grid of our own: fixed-height rows, an optional fixed title row, a vertical
// scroll bar only, owner-drawn cells; it stores cells, not widgets, and paints only what shows.
// Written over Control as every stand-in is: see control.h for the pattern.
#pragma once

#include "core/cell_store.h"
#include "platform/canvas.h"
#include "platform/control.h"

#include <functional>
#include <string>

namespace tandrel {

class StringGrid : public Control {
public:
    // Paints one cell; rect is the cell's area without its grid lines. Each call gets a
    // canvas of its own: what it sets is gone for the next cell.
    using DrawCellHandler = std::function<void(int col, int row, const Rect& rect, Canvas& canvas)>;
    // What a screen reader hears about a cell beyond its text; empty for nothing.
    using DescribeCellHandler = std::function<std::string(int col, int row)>;
    // A double-click on a data row, or Enter on the current one.
    using RowActivatedHandler = std::function<void(int row)>;

    explicit StringGrid(Control* parent = nullptr);

    const CellStore& cells() const;
    const std::string& cell(int col, int row) const { return cells().cell(col, row); }
    // Repaints that cell if it shows; repaints are coalesced.
    void setCell(int col, int row, std::string text);
    // Blanks every cell of the rows from firstRow to the last one.
    void clearRows(int firstRow);
    // Runs edit on the cells in place, then settles the row count's consequences and
    // repaints, also when edit throws: what it changed before the throw stays and shows.
    template <typename Edit>
    decltype(auto) mutateCells(Edit&& edit)
    {
        struct Settle {
            StringGrid* grid;
            int rowsBefore;
            ~Settle() { grid->cellsMutated(rowsBefore); }
        } settle{this, rowCount()};
        return edit(editableCells());
    }

    int colCount() const { return cells().colCount(); }
    // At least one column; new columns get the default width of 64.
    void setColCount(int count);
    int rowCount() const { return cells().rowCount(); }
    // At least one row. Keeps the text of rows that drop off the end. A count of 1
    // unfixes the title row.
    void setRowCount(int count);
    int fixedRows() const;
    // Throws Error("Fixed row count must be less than row count") unless below rowCount().
    void setFixedRows(int count);

    // Throws Error("Grid index out of range") for a column outside the grid.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);

    // The first scrollable row shown. Setting it is not clamped; the next change of
    // size, column width or row count pulls it back so that the last row is at the bottom.
    // Throws Error("Grid index out of range") outside fixedRows()..rowCount() - 1.
    int topRow() const;
    void setTopRow(int row);
    // Rows wholly visible below the fixed row at the current height.
    int visibleRowCount() const;

    // The current cell: moved by clicks and arrow keys, marked by a dotted frame while the
    // grid has the focus.
    int col() const;
    int row() const;
    // Makes the row's cell in the current column the current one, scrolled into view; a
    // screen reader following the grid's focus hears it.
    void setCurrentRow(int row);

    void setDrawCellHandler(DrawCellHandler handler);
    void setDescribeCellHandler(DescribeCellHandler handler);
    void setOnRowActivated(RowActivatedHandler handler);
    // Where the draw handler starts a cell's text: a text running past its cell's right
    // edge from there shows whole in a tooltip.
    void setTextIndent(int pixels);
    // What a cell's tooltip says: its text when textCutOff, then what a screen reader hears
    // of it beyond its text, one under the other; empty for no tooltip.
    std::string toolTipText(int col, int row, bool textCutOff) const;
    // Repaints every visible cell.
    void invalidate();
    // The same, done before this returns rather than at the next turn of the event loop.
    void repaint();

    // Where a cell stands in the grid's client area, lines excluded; empty when scrolled away.
    Rect cellRect(int col, int row) const;
    // The cells' background and their text's colour, as the system or the user set them.
    Color color() const;
    Color fontColor() const;

private:
    CellStore& editableCells();
    // After mutateCells: what setRowCount does for a new count, then a full repaint.
    void cellsMutated(int rowsBefore) noexcept;
};

} // namespace tandrel
