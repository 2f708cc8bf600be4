/*
 * Draws and operates a scrollable grid of text cells with fixed rows on top. The positions of
 * cells are not stored: cellRect(), cellAt() and the painting each work them out from column
 * widths, row height, fixed rows and top row, so these must agree on the one-pixel line after each
 * column and row. Changes to the layout end in pullBack(), which brings the top row into range,
 * notes the size it was settled for, updates the scroll bar and repaints. Keys and clicks go
 * through moveCurrent(), which clamps, scrolls and notifies screen readers.
 */
#include "platform/qt/string_grid_widget.h"

#include "core/error.h"
#include "platform/qt/string_grid_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace tandrel {

namespace {
constexpr int defaultColWidth = 64;
const QColor fixedLineColor(0, 0, 0);
const QColor silver(192, 192, 192);
const QColor grey(128, 128, 128);

// The dotted frame a keyboard user follows, one pixel inside the cell, in the text's colour.
void paintFocusFrame(QPainter& painter, const QRect& cell, const QColor& colour)
{
    painter.save();
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle's size, hence -2
    // there. For a cell 64 wide the edges fall on pixels 1 and 62 of 0 to 63.
    painter.drawRect(cell.adjusted(1, 1, -2, -2));
    painter.restore();
}

[[noreturn]] void outOfRange()
{
    throw Error("Grid index out of range");
}
} // namespace

StringGridWidget::StringGridWidget(QWidget* parent) : QAbstractScrollArea(parent)
{
    installStringGridAccessibility();
    // Holds one width per column; setColCount() resizes it together with the cells, and the layout
    // code indexes it without a check of its own.
    colWidths_.assign(static_cast<size_t>(cells_.colCount()), defaultColWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel of the viewport is painted below, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    laidOutSize_ = size();
    syncScrollBar();
}

void StringGridWidget::setCell(int col, int row, std::string text)
{
    cells_.setCell(col, row, std::move(text));
    if (col >= colCount() || row >= rowCount())
        return;
    // Only the cell itself: a scan writes every row, and most of them are out of view.
    followSize();
    // The row just after the whole ones may show in part, so it still counts: with top row 5 and 9
    // whole rows, row 14 is repainted if it shows and row 15 is skipped.
    if (row >= fixedRows_ && (row < topRow_ || row > topRow_ + visibleRowCount()))
        return;
    const QRect rect = cellRect(col, row);
    if (!rect.isEmpty() && rect.intersects(viewport()->rect()))
        viewport()->update(rect);
}

void StringGridWidget::clearRows(int firstRow)
{
    if (firstRow >= rowCount())
        return;
    cells_.clearRows(firstRow, rowCount());
    viewport()->update();
}

// Runs from the destructor in mutateCells(), possibly while an exception from the edit is
// unwinding, so nothing may escape from here.
void StringGridWidget::cellsMutated(int rowsBefore) noexcept
{
    if (rowCount() == rowsBefore) {
        viewport()->update();
        return;
    }
    // At least one row has to stay scrollable: going from 5 rows to 2 with 3 fixed leaves 1 fixed.
    // This comes first because the current row and the top row are both clamped against it.
    if (fixedRows_ >= rowCount())
        fixedRows_ = rowCount() - 1;
    row_ = std::clamp(row_, fixedRows_, rowCount() - 1);
    pullBack();
    notifyGridReset(this);
    viewport()->update();
}

void StringGridWidget::setColCount(int count)
{
    count = std::max(count, 1);
    cells_.setColCount(count);
    // Remaining columns keep their widths; a column removed and added again starts at the default.
    colWidths_.resize(static_cast<size_t>(count), defaultColWidth);
    col_ = std::min(col_, count - 1);
    pullBack();
    notifyGridReset(this);
}

void StringGridWidget::setRowCount(int count)
{
    count = std::max(count, 1);
    // An unchanged count returns before pullBack(), so a top row set past the last full page stays
    // where it is.
    if (count == rowCount())
        return;
    cells_.setRowCount(count);
    if (fixedRows_ >= count)
        fixedRows_ = count - 1;
    row_ = std::clamp(row_, fixedRows_, count - 1);
    pullBack();
    // Sent last, so a client that re-reads the table at once finds the counts and the current row
    // settled.
    notifyGridReset(this);
}

void StringGridWidget::setFixedRows(int count)
{
    if (count < 0 || count >= rowCount())
        throw Error("Fixed row count must be less than row count");
    if (count == fixedRows_)
        return;
    fixedRows_ = count;
    row_ = std::max(row_, fixedRows_);
    pullBack();
    notifyGridReset(this);
}

int StringGridWidget::colWidth(int col) const
{
    if (col < 0 || col >= colCount())
        outOfRange();
    return colWidths_[static_cast<size_t>(col)];
}

void StringGridWidget::setColWidth(int col, int width)
{
    if (col < 0 || col >= colCount())
        outOfRange();
    width = std::max(width, 0);
    if (width == colWidths_[static_cast<size_t>(col)])
        return; // not a change: a top row set past the end stays
    colWidths_[static_cast<size_t>(col)] = width;
    pullBack();
}

void StringGridWidget::setDefaultRowHeight(int height)
{
    // A height of at least 1 keeps rowPitch() at 2 or more, so the divisions by it never meet
    // zero.
    height = std::max(height, 1);
    if (height == rowHeight_)
        return;
    rowHeight_ = height;
    pullBack();
}

int StringGridWidget::topRow() const
{
    return effectiveTopRow();
}

void StringGridWidget::setTopRow(int row)
{
    // Settles a pending size change first, so the comparison with topRow_ below sees the top row
    // that is in force.
    followSize();
    if (row < fixedRows_ || row >= rowCount())
        outOfRange();
    if (row == topRow_)
        return;
    topRow_ = row;
    laidOutSize_ = size();
    syncScrollBar();
    viewport()->update();
}

int StringGridWidget::visibleRowCount() const
{
    // With a height of 200, one fixed row and a row height of 18, the pitch is 19 and (200 - 19) /
    // 19 gives 9 rows. Fixed rows taller than the view would make it negative, hence the 0.
    return std::max(0, (viewHeight() - fixedRows_ * rowPitch()) / rowPitch());
}

void StringGridWidget::setDrawCellHandler(DrawCellHandler handler)
{
    drawCell_ = std::move(handler);
    viewport()->update();
}

void StringGridWidget::invalidate()
{
    viewport()->update();
}

std::string StringGridWidget::cellDescription(int col, int row) const
{
    // Gives an empty text for a cell outside the grid, so the handler is called just for existing
    // cells.
    if (!describeCell_ || col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return {};
    return describeCell_(col, row);
}

QString StringGridWidget::toolTipAt(const QPoint& point) const
{
    int c = 0;
    int r = 0;
    if (!cellAt(point, c, r))
        return {};
    const QString text = QString::fromUtf8(cell(c, r));
    // With an indent of 2 in a column 64 wide, a text of 62 pixels fits and one of 63 is cut off.
    const bool cutOff = textIndent_ + viewport()->fontMetrics().horizontalAdvance(text) > colWidth(c);
    return QString::fromUtf8(toolTipText(c, r, cutOff));
}

std::string StringGridWidget::toolTipText(int col, int row, bool textCutOff) const
{
    std::string tip = textCutOff ? cell(col, row) : std::string();
    const std::string description = cellDescription(col, row);
    // The line break goes in only between two parts, so a tip with just one of them has no blank
    // line.
    if (!tip.empty() && !description.empty())
        tip += '\n';
    return tip + description;
}

bool StringGridWidget::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipAt(help->pos());
    int c = 0;
    int r = 0;
    // toolTipAt() returns text alone, so the cell is looked up again for the rectangle that
    // showText() needs.
    if (tip.isEmpty() || !cellAt(help->pos(), c, r)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Tied to the cell, so that the tip goes when the pointer leaves it.
    QToolTip::showText(help->globalPos(), tip, viewport(), cellRect(c, r));
    return true;
}

void StringGridWidget::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus frame appears or goes with the focus, and it lies inside the current cell, so that
    // cell is all that needs repainting.
    viewport()->update(cellRect(col_, row_));
}

void StringGridWidget::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(cellRect(col_, row_));
}

QRect StringGridWidget::cellRect(int col, int row) const
{
    const int topRow = effectiveTopRow();
    if (col < 0 || col >= colCount() || row < 0 || row >= rowCount())
        return {};
    // Fixed rows stand at their own number, the others follow from the top row. With 1 fixed row,
    // top row 5 and a pitch of 19, row 7 starts at (1 + 2) * 19 = 57, and rows 1 to 4 are scrolled
    // away.
    int y;
    if (row < fixedRows_)
        y = row * rowPitch();
    else if (row >= topRow)
        y = (fixedRows_ + (row - topRow)) * rowPitch();
    else
        return {};
    // A row that starts inside the view keeps its full height here even if the bottom edge cuts
    // it, so callers clip for themselves.
    if (y >= viewHeight())
        return {};
    return QRect(colLeft(col), y, colWidths_[static_cast<size_t>(col)], rowHeight_);
}

bool StringGridWidget::cellAt(const QPoint& point, int& col, int& row) const
{
    if (point.x() < 0 || point.y() < 0)
        return false;
    const int slot = point.y() / rowPitch();
    // With a height of 18 the pitch is 19: y = 56 leaves 18 and lies on the line, y = 57 begins
    // slot 3.
    if (point.y() % rowPitch() == rowHeight_)
        return false; // on a line
    // The reverse of cellRect(): with 1 fixed row and top row 5, slot 3 is row 5 + (3 - 1) = 7.
    const int r = slot < fixedRows_ ? slot : effectiveTopRow() + (slot - fixedRows_);
    if (r >= rowCount())
        return false;
    for (int c = 0, x = 0; c < colCount(); ++c) {
        const int width = colWidths_[static_cast<size_t>(c)];
        if (point.x() < x + width) {
            col = c;
            row = r;
            return true;
        }
        // A first column 64 wide covers pixels 0 to 63, its line is pixel 64, and the next column
        // starts at 65. A column of width 0 is just its line and cannot be hit.
        if (point.x() == x + width)
            return false;
        x += width + 1;
    }
    return false;
}

QColor StringGridWidget::dataLineColor() const
{
    return viewport()->palette().color(QPalette::Base).rgb() == silver.rgb() ? grey : silver;
}

int StringGridWidget::colLeft(int col) const
{
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += colWidths_[static_cast<size_t>(c)] + 1;
    return x;
}

int StringGridWidget::gridWidth() const
{
    // The left edge of the column after the last one is the total width, lines included: three
    // columns of 64 give 195.
    return colLeft(colCount());
}

int StringGridWidget::viewHeight() const
{
    // Taken from the frame, not the viewport: a hidden grid learns its viewport's
    // new size only when it is shown, and a window may lay out before that.
    return std::max(0, contentsRect().height());
}

int StringGridWidget::maxTopRow() const
{
    // The top row that puts the last row at the bottom: 100 rows with 9 visible give 91, which
    // shows rows 91 to 99. Counting at least one visible row keeps the result on an existing row
    // when none fits.
    return std::max(fixedRows_, rowCount() - std::max(visibleRowCount(), 1));
}

void StringGridWidget::pullBack()
{
    // The range is valid because maxTopRow() never returns less than fixedRows_, which must
    // therefore be settled before this call.
    topRow_ = std::clamp(topRow_, fixedRows_, maxTopRow());
    laidOutSize_ = size();
    syncScrollBar();
    viewport()->update();
}

int StringGridWidget::effectiveTopRow() const
{
    return size() == laidOutSize_ ? topRow_ : std::clamp(topRow_, fixedRows_, maxTopRow());
}

void StringGridWidget::followSize()
{
    if (size() != laidOutSize_)
        pullBack();
}

void StringGridWidget::syncScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const int maxTop = maxTopRow();
    // setRange() and setValue() can call scrollContentsBy(), which would overwrite topRow_ with
    // the bar's value. With a top row of 95 and a maximum of 91 the bar stands at 91 while topRow_
    // has to stay 95.
    syncingScrollBar_ = true;
    bar->setRange(fixedRows_, maxTop);
    bar->setPageStep(std::max(visibleRowCount(), 1));
    bar->setSingleStep(1);
    // Past the last full page the thumb rests at its end.
    bar->setValue(std::min(topRow_, maxTop));
    syncingScrollBar_ = false;
}

void StringGridWidget::scrollContentsBy(int, int)
{
    if (syncingScrollBar_)
        return;
    // Here the scroll bar itself was moved, so its value is the new top row, already within the
    // range set by syncScrollBar().
    topRow_ = verticalScrollBar()->value();
    laidOutSize_ = size();
    viewport()->update();
}

void StringGridWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's own resizes (the scroll bar coming or going) arrive here too;
    // only a new size of the grid itself pulls the top row back.
    followSize();
}

void StringGridWidget::moveCurrent(int col, int row)
{
    followSize();
    col = std::clamp(col, 0, colCount() - 1);
    row = std::clamp(row, fixedRows_, rowCount() - 1);
    // Done before the check for an unchanged cell, so choosing the current row again still brings
    // it back into view.
    scrollIntoView(row);
    if (col == col_ && row == row_)
        return;
    // Repaints the old cell before col_ and row_ change, to remove its frame; the scrolling is
    // already done, so both rectangles are in the new layout.
    viewport()->update(cellRect(col_, row_));
    col_ = col;
    row_ = row;
    viewport()->update(cellRect(col_, row_));
    notifyGridCurrentCell(this);
}

void StringGridWidget::scrollIntoView(int row)
{
    if (row < fixedRows_)
        return;
    // Scrolls no further than needed. With top row 5 and 9 visible rows, row 14 gives a top row of
    // 14 - 9 + 1 = 6, which puts it at the bottom.
    const int visible = std::max(visibleRowCount(), 1);
    if (row < topRow_)
        setTopRow(row);
    else if (row >= topRow_ + visible)
        setTopRow(std::max(fixedRows_, row - visible + 1));
}

void StringGridWidget::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // At least one row, so the page keys still move in a very low grid.
    const int page = std::max(visibleRowCount(), 1);
    const int lastRow = rowCount() - 1;
    const int lastCol = colCount() - 1;
    switch (event->key()) {
    // The targets may lie outside the grid, as when Up is pressed on the first data row;
    // moveCurrent() clamps them.
    case Qt::Key_Up: moveCurrent(col_, row_ - 1); break;
    case Qt::Key_Down: moveCurrent(col_, row_ + 1); break;
    case Qt::Key_Left: moveCurrent(col_ - 1, row_); break;
    case Qt::Key_Right: moveCurrent(col_ + 1, row_); break;
    case Qt::Key_PageUp: moveCurrent(col_, row_ - page); break;
    case Qt::Key_PageDown: moveCurrent(col_, row_ + page); break;
    case Qt::Key_Home: ctrl ? moveCurrent(col_, fixedRows_) : moveCurrent(0, row_); break;
    case Qt::Key_End: ctrl ? moveCurrent(col_, lastRow) : moveCurrent(lastCol, row_); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ignored without a data row to activate, so the key goes on to the parent widget.
        if (row_ < fixedRows_ || row_ >= rowCount()) {
            event->ignore();
            return;
        }
        emit rowActivated(row_);
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void StringGridWidget::mousePressEvent(QMouseEvent* event)
{
    int c = 0;
    int r = 0;
    // Clicks on fixed rows, on lines or beside the cells leave the current cell alone.
    if (event->button() == Qt::LeftButton && cellAt(event->position().toPoint(), c, r) && r >= fixedRows_)
        moveCurrent(c, r);
    event->accept();
}

void StringGridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void StringGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    int c = 0;
    int r = 0;
    if (event->button() == Qt::LeftButton && cellAt(event->position().toPoint(), c, r) && r >= fixedRows_) {
        // Moves first, so a handler of the signal already finds the row as the current one.
        moveCurrent(c, r);
        emit rowActivated(r);
    }
    event->accept();
}

void StringGridWidget::paintEvent(QPaintEvent* event)
{
    // The loops below read topRow_ directly, so a size change still pending has to be stored
    // before they run.
    followSize();
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int viewBottom = viewport()->height();
    int y = 0;
    for (int r = 0; r < fixedRows_ && y < viewBottom; ++r, y += rowPitch())
        paintRow(painter, dirty, r, y, true);
    // Runs until y passes the bottom, so a last row that fits only in part is painted too; y then
    // marks where the empty area begins.
    for (int r = topRow_; r < rowCount() && y < viewBottom; ++r, y += rowPitch())
        paintRow(painter, dirty, r, y, false);

    // The background beside and below the cells and their lines.
    const QColor base = viewport()->palette().color(QPalette::Base);
    const int right = gridWidth();
    const QRect view = viewport()->rect();
    if (right < view.width())
        painter.fillRect(QRect(right, 0, view.width() - right, view.height()), base);
    if (y < view.height())
        painter.fillRect(QRect(0, y, std::min(right, view.width()), view.height() - y), base);
}

void StringGridWidget::paintRow(QPainter& painter, const QRect& dirty, int row, int y, bool fixed)
{
    // The band includes the line under the row, so a repaint touching just that line is not
    // skipped.
    const QRect band(0, y, viewport()->width(), rowPitch());
    if (!band.intersects(dirty))
        return;
    const QColor line = fixed ? fixedLineColor : dataLineColor();
    const QColor base = viewport()->palette().color(QPalette::Base);
    int x = 0;
    for (int c = 0; c < colCount() && x < band.width(); ++c) {
        const int width = colWidths_[static_cast<size_t>(c)];
        const QRect rect(x, y, width, rowHeight_);
        // A column of width 0 skips the cell and the handler but still gets its line.
        if (width > 0 && rect.intersects(dirty)) {
            if (drawCell_) {
                // Each cell starts from a clean painter, whatever the handler left.
                painter.save();
                drawCell_(c, row, rect, painter);
                painter.restore();
            } else {
                painter.fillRect(rect, base);
            }
            // Drawn after the cell's content, which would otherwise cover it.
            if (c == col_ && row == row_ && hasFocus())
                paintFocusFrame(painter, rect, viewport()->palette().color(QPalette::Text));
        }
        painter.fillRect(QRect(x + width, y, 1, rowHeight_), line);
        x += width + 1;
    }
    // Stops at the last column's line, since the area to the right belongs to the background that
    // paintEvent() fills.
    painter.fillRect(QRect(0, y + rowHeight_, gridWidth(), 1), line);
}

} // namespace tandrel
