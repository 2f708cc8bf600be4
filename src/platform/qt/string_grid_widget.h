// The Qt widget behind StringGrid (platform/string_grid.h), which says what it does; tests
// that look at pixels, scroll bars or events reach it through gridWidget().
#pragma once

#include "core/cell_store.h"

#include <QAbstractScrollArea>
#include <QColor>

#include <functional>
#include <string>
#include <vector>

namespace tandrel {

class StringGridWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Paints one cell; rect is the cell's area in viewport coordinates without its grid lines.
    using DrawCellHandler = std::function<void(int col, int row, const QRect& rect, QPainter& canvas)>;
    // What a screen reader hears about a cell beyond its text; empty for nothing.
    using DescribeCellHandler = std::function<std::string(int col, int row)>;

    explicit StringGridWidget(QWidget* parent = nullptr);

    const CellStore& cells() const { return cells_; }
    const std::string& cell(int col, int row) const { return cells_.cell(col, row); }
    // Repaints that cell if it shows; repaints are coalesced by Qt's update().
    void setCell(int col, int row, std::string text);
    // Blanks every cell of the rows from firstRow to the last one.
    void clearRows(int firstRow);
    // Runs edit on the cells in place, then settles the row count's consequences and
    // repaints, also when edit throws: what it changed before the throw stays and shows.
    template <typename Edit>
    decltype(auto) mutateCells(Edit&& edit)
    {
        struct Settle {
            StringGridWidget* grid;
            int rowsBefore;
            ~Settle() { grid->cellsMutated(rowsBefore); }
        } settle{this, cells_.rowCount()};
        return edit(cells_);
    }

    int colCount() const { return cells_.colCount(); }
    // At least one column; new columns get the default width of 64.
    void setColCount(int count);
    int rowCount() const { return cells_.rowCount(); }
    // At least one row. Keeps the text of rows that drop off the end. A count of 1
    // unfixes the title row.
    void setRowCount(int count);
    int fixedRows() const { return fixedRows_; }
    // Throws Error("Fixed row count must be less than row count") unless below rowCount().
    void setFixedRows(int count);

    // Throws Error("Grid index out of range") for a column outside the grid.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int defaultRowHeight() const { return rowHeight_; }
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
    int col() const { return col_; }
    int row() const { return row_; }
    // Makes the row's cell in the current column the current one, scrolled into view; a
    // screen reader following the grid's focus hears it.
    void setCurrentRow(int row) { moveCurrent(col_, row); }

    void setDrawCellHandler(DrawCellHandler handler);
    void setDescribeCellHandler(DescribeCellHandler handler) { describeCell_ = std::move(handler); }
    std::string cellDescription(int col, int row) const;
    // Where the draw handler starts a cell's text: a text running past its cell's right
    // edge from there shows whole in a tooltip.
    void setTextIndent(int pixels) { textIndent_ = pixels; }
    // The tooltip of the cell under a viewport point: toolTipText's.
    QString toolTipAt(const QPoint& point) const;
    std::string toolTipText(int col, int row, bool textCutOff) const;
    // Repaints every visible cell.
    void invalidate();

    // Where a cell stands in the viewport, lines excluded; empty when it is scrolled away.
    QRect cellRect(int col, int row) const;
    // The cell under a viewport point, or false when the point is on no cell.
    bool cellAt(const QPoint& point, int& col, int& row) const;

    // Lines after data cells; grey instead of silver when the background is silver.
    QColor dataLineColor() const;

signals:
    // A double-click on a data row, or Enter on the current one.
    void rowActivated(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class StringGrid;
    int rowPitch() const { return rowHeight_ + 1; }
    int colLeft(int col) const;
    int gridWidth() const;
    int viewHeight() const;
    int maxTopRow() const;
    void pullBack();
    // A hidden grid gets its resize event only when shown. Until then the getters work out
    // the pulled-back top row without storing it; the next change or paint stores it.
    int effectiveTopRow() const;
    void followSize();
    void syncScrollBar();
    // After mutateCells: what setRowCount does for a new count, then a full repaint.
    void cellsMutated(int rowsBefore) noexcept;
    void moveCurrent(int col, int row);
    void scrollIntoView(int row);
    void paintRow(QPainter& painter, const QRect& dirty, int row, int y, bool fixed);

    CellStore cells_{3, 2};
    std::vector<int> colWidths_;
    int rowHeight_ = 18;
    int fixedRows_ = 1;
    int topRow_ = 1;
    int col_ = 0;
    int row_ = 1;
    DrawCellHandler drawCell_;
    DescribeCellHandler describeCell_;
    int textIndent_ = 0;
    // The grid's size when the top row was last set or pulled back: only a change
    // from it pulls the top row back.
    QSize laidOutSize_;
    bool syncingScrollBar_ = false;
};

class StringGrid;
StringGridWidget* gridWidget(const StringGrid* grid);

} // namespace tandrel
