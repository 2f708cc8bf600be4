// The string grid on Windows: a window class of our own, owner-drawn, fixed-height rows, an
// optional fixed title row, a vertical scroll bar only; it stores cells, not controls, and
// paints only the rows in view.
#pragma once

#include "core/cell_store.h"

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

namespace tandrel {

struct GridRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool intersects(const RECT& other) const
    {
        return !isEmpty() && left < other.right && other.left < right() && top < other.bottom && other.top < bottom();
    }
    RECT toRect() const { return {left, top, left + width, top + height}; }
};

// What a cell handler draws with: a device context clipped to nothing, in the grid's font.
class CellCanvas {
public:
    explicit CellCanvas(HDC dc) : dc_(dc) {}
    void fillRect(const GridRect& rect, COLORREF colour);
    // Text whose top is at top, cut off at clip's edges, on background.
    void drawText(int left, int top, const std::string& text, COLORREF colour, COLORREF background,
                  const GridRect& clip);
    HDC dc() const { return dc_; }

private:
    HDC dc_;
};

class StringGrid {
public:
    using DrawCellHandler = std::function<void(int col, int row, const GridRect& rect, CellCanvas& canvas)>;
    using RowActivatedHandler = std::function<void(int row)>;

    StringGrid(HWND parent, int id);
    ~StringGrid();
    StringGrid(const StringGrid&) = delete;
    StringGrid& operator=(const StringGrid&) = delete;

    HWND handle() const { return window_; }

    const CellStore& cells() const { return cells_; }
    const std::string& cell(int col, int row) const { return cells_.cell(col, row); }
    void setCell(int col, int row, std::string text);
    void clearRows(int firstRow);
    template <typename Edit>
    decltype(auto) mutateCells(Edit&& edit)
    {
        struct Settle {
            StringGrid* grid;
            int rowsBefore;
            ~Settle() { grid->cellsMutated(rowsBefore); }
        } settle{this, cells_.rowCount()};
        return edit(cells_);
    }

    int colCount() const { return cells_.colCount(); }
    void setColCount(int count);
    int rowCount() const { return cells_.rowCount(); }
    void setRowCount(int count);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int count);

    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int defaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int height);

    int topRow() const;
    void setTopRow(int row);
    int visibleRowCount() const;

    int col() const { return col_; }
    int row() const { return row_; }
    void setCurrentRow(int row) { moveCurrent(col_, row); }

    void setDrawCellHandler(DrawCellHandler handler);
    void setRowActivatedHandler(RowActivatedHandler handler) { rowActivated_ = std::move(handler); }
    void invalidate();

    GridRect cellRect(int col, int row) const;
    bool cellAt(int x, int y, int& col, int& row) const;

    // Lines after data cells; grey instead of silver when the background is silver.
    COLORREF dataLineColor() const;
    COLORREF baseColor() const;

    // Paints the part dirty of the client area into dc, as WM_PAINT and WM_PRINTCLIENT do.
    void paint(HDC dc, const RECT& dirty);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    int rowPitch() const { return rowHeight_ + 1; }
    int colLeft(int col) const;
    int gridWidth() const;
    int viewHeight() const;
    SIZE windowSize() const;
    int maxTopRow() const;
    void pullBack();
    int effectiveTopRow() const;
    void followSize();
    void syncScrollBar();
    void cellsMutated(int rowsBefore) noexcept;
    void moveCurrent(int col, int row);
    void scrollIntoView(int row);
    void scrollTo(int row);
    void keyDown(WPARAM key);
    void vscroll(int request);
    void paintRow(HDC dc, const RECT& dirty, int row, int y, bool fixed);
    void update(const GridRect& rect);
    void update();

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    CellStore cells_{3, 2};
    std::vector<int> colWidths_;
    int rowHeight_ = 18;
    int fixedRows_ = 1;
    int topRow_ = 1;
    int col_ = 0;
    int row_ = 1;
    int wheelRest_ = 0;
    DrawCellHandler drawCell_;
    RowActivatedHandler rowActivated_;
    SIZE laidOutSize_{};
};

} // namespace tandrel
