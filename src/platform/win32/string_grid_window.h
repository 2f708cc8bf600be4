// The window behind StringGrid on Windows (platform/string_grid.h says what it does): a window
// class of our own, owner-drawn, painting only the rows in view. Tests that look at pixels,
// scroll bars or messages reach it through gridWindow().
#pragma once

#include "core/cell_store.h"
#include "platform/canvas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace tandrel {

// A Canvas over a device context, for the grid's draw handler.
class GdiCanvas : public Canvas {
public:
    explicit GdiCanvas(HDC dc) : dc_(dc) {}
    void fillRect(const Rect& rect, Color colour) override;
    void textOut(int left, int top, const std::string& text, const Rect& clip, Color ink,
                 Color background) override;

private:
    HDC dc_;
};

class StringGrid;

class StringGridWindow {
public:
    using DrawCellHandler = std::function<void(int col, int row, const Rect& rect, Canvas& canvas)>;
    using RowActivatedHandler = std::function<void(int row)>;

    // A child of parent, or a window of its own without one.
    explicit StringGridWindow(HWND parent);
    ~StringGridWindow();
    StringGridWindow(const StringGridWindow&) = delete;
    StringGridWindow& operator=(const StringGridWindow&) = delete;

    HWND handle() const { return window_; }

    const CellStore& cells() const { return cells_; }
    const std::string& cell(int col, int row) const { return cells_.cell(col, row); }
    void setCell(int col, int row, std::string text);
    void clearRows(int firstRow);
    template <typename Edit>
    decltype(auto) mutateCells(Edit&& edit)
    {
        struct Settle {
            StringGridWindow* grid;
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
    void setTextIndent(int pixels) { textIndent_ = pixels; }
    void invalidate();

    Rect cellRect(int col, int row) const;
    bool cellAt(int x, int y, int& col, int& row) const;
    // The tooltip of the cell under a client point: its text when cut off, else empty.
    std::string toolTipAt(int x, int y) const;

    // Lines after data cells; grey instead of silver when the background is silver.
    COLORREF dataLineColor() const;
    COLORREF baseColor() const;
    COLORREF textColor() const;

    // Paints the part dirty of the client area into dc, as WM_PAINT and WM_PRINTCLIENT do.
    void paint(HDC dc, const RECT& dirty);

private:
    friend class StringGrid;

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
    void followPointer(int x, int y);
    void vscroll(int request);
    void paintRow(HDC dc, const RECT& dirty, int row, int y, bool fixed);
    void update(const Rect& rect);
    void update();
    // Paints the dirty part at once, not at the next turn of the message loop.
    void repaint();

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
    int textIndent_ = 0;
    // The tooltip, made on the pointer's first move, and the cell it is about.
    HWND tip_ = nullptr;
    int tipCol_ = -1;
    int tipRow_ = -1;
    std::wstring tipText_;
    DrawCellHandler drawCell_;
    RowActivatedHandler rowActivated_;
    SIZE laidOutSize_{};
};

// The window behind a grid.
StringGridWindow* gridWindow(const StringGrid* grid);

} // namespace tandrel
