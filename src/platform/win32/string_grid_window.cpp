/*
 * Runs the grid's window: it stores the cells, lays out rows of one height under a block of fixed
 * rows, and handles painting, scrolling, keys, mouse and tool tips. windowProc finds the object
 * through the window's user data and passes messages to handle. Changes to counts and sizes end in
 * pullBack, which clamps topRow_, notes the window size in laidOutSize_, sets the scroll bar and
 * invalidates. A resize shows as a difference from laidOutSize_: const methods allow for it
 * through effectiveTopRow, while others settle it with followSize.
 */
#include "platform/win32/string_grid_window.h"

#include "core/error.h"
#include "core/wide_text.h"
#include "platform/error_report.h"
#include "platform/win32/control_native.h"

#include <algorithm>

#include <commctrl.h>
#include <windowsx.h>

namespace tandrel {

namespace {
constexpr int defaultColWidth = 64;
constexpr COLORREF fixedLineColor = RGB(0, 0, 0);
constexpr COLORREF silver = RGB(192, 192, 192);
constexpr COLORREF grey = RGB(128, 128, 128);
constexpr wchar_t className[] = L"TStringGrid";

[[noreturn]] void outOfRange()
{
    throw Error("Grid index out of range");
}

// The former background colour is put back, so a caller's text settings survive the fill.
void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    // ETO_OPAQUE fills with the background colour without a brush to make and free.
    const COLORREF before = SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, before);
}

// Edges that merely touch do not count: a rectangle from 0 to 10 and one starting at 10 fail the
// test 10 < 10.
bool intersects(const Rect& rect, const RECT& other)
{
    return !rect.isEmpty() && rect.left < other.right && other.left < rect.left + rect.width
        && rect.top < other.bottom && other.top < rect.top + rect.height;
}
} // namespace

void GdiCanvas::fillRect(const Rect& rect, Color colour)
{
    fill(dc_, toRECT(rect), toCOLORREF(colour));
}

void GdiCanvas::textOut(int left, int top, const std::string& text, const Rect& clip, Color ink,
                        Color background)
{
    const std::wstring wide = toWide(text);
    const RECT clipRect = toRECT(clip);
    SetTextColor(dc_, toCOLORREF(ink));
    SetBkColor(dc_, toCOLORREF(background));
    // The background goes behind the characters alone, as ETO_OPAQUE is not passed; the rest of
    // the cell has to be filled with fillRect.
    SetBkMode(dc_, OPAQUE);
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ExtTextOutW(dc_, left, top, ETO_CLIPPED, &clipRect, wide.c_str(), static_cast<UINT>(wide.size()),
                nullptr);
}

StringGridWindow::StringGridWindow(HWND parent)
{
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.lpszClassName = className;
        return RegisterClassExW(&windowClass);
    }();
    if (!registered)
        throw Error("The grid's window class could not be registered");
    // Widths and font are set before the window is made, because handle can already be called
    // while CreateWindowExW runs.
    colWidths_.assign(static_cast<size_t>(cells_.colCount()), defaultColWidth);
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const DWORD style = (parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPED) | WS_VSCROLL | WS_TABSTOP;
    window_ = CreateWindowExW(WS_EX_CLIENTEDGE, className, L"", style, 0, 0, 0, 0, parent, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (!window_)
        throw Error("The grid's window could not be made");
    laidOutSize_ = windowSize();
    syncScrollBar();
}

StringGridWindow::~StringGridWindow()
{
    // Null when the window went first, for instance along with its parent: windowProc clears it on
    // WM_NCDESTROY.
    if (window_)
        DestroyWindow(window_);
}

LRESULT CALLBACK StringGridWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* grid = static_cast<StringGridWindow*>(create->lpCreateParams);
        // Set here rather than from the result of CreateWindowExW, since handle uses window_ for
        // messages that arrive before that call returns.
        grid->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(grid));
    }
    auto* grid = reinterpret_cast<StringGridWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!grid)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        grid->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Nothing thrown in a handler goes back into the system's code.
    try {
        return grid->handle(message, wParam, lParam);
    } catch (...) {
        reportCurrentError();
        return 0;
    }
}

LRESULT StringGridWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        RECT client;
        GetClientRect(window_, &client);
        // Drawn off screen and copied in one go, so that a cell never shows half painted.
        HDC memory = CreateCompatibleDC(dc);
        // As large as the client area and not just the dirty part, so that paint can use the same
        // coordinates here as on screen.
        HBITMAP bitmap =
            CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        paint(memory, ps.rcPaint);
        BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, memory, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(memory);
        EndPaint(window_, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(window_, &client);
        paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ERASEBKGND: return 1; // every pixel is painted
    case WM_SIZE: followSize(); return 0;
    // The font is used but not freed here, and the row height does not follow it.
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            update();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    // The focus frame of the current cell appears or goes with the focus, so that cell alone is
    // repainted.
    case WM_SETFOCUS:
    case WM_KILLFOCUS: update(cellRect(col_, row_)); return 0;
    // Arrow keys are claimed from a dialog at all times, Enter just when the dialog asks about
    // that very key press. Tab and Escape stay with the dialog.
    case WM_GETDLGCODE:
        if (lParam && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN
            && reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN)
            return DLGC_WANTARROWS | DLGC_WANTMESSAGE;
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: keyDown(wParam); return 0;
    case WM_VSCROLL: vscroll(LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        // Fine wheels send less than a notch at a time, so the remainder is carried over. Two
        // turns of 80 give 0 notches with 80 left, then 160 / 120 = 1 notch with 40 left. Division
        // towards zero makes this work for negative turns too.
        wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
        const int notches = wheelRest_ / WHEEL_DELTA;
        wheelRest_ -= notches * WHEEL_DELTA;
        if (notches != 0)
            scrollTo(effectiveTopRow() - notches * static_cast<int>(lines));
        return 0;
    }
    case WM_MOUSEMOVE: followPointer(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_NOTIFY: {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (info->hdr.hwndFrom != tip_ || info->hdr.code != TTN_GETDISPINFOW)
            return 0;
        // Asked as the tip is about to show: an empty text shows none.
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(window_, &at);
        // Held in a member because the tool tip reads the text through the pointer after this
        // message has returned.
        tipText_ = toWide(toolTipAt(at.x, at.y));
        info->lpszText = tipText_.data();
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(window_);
        int c = 0;
        int r = 0;
        // A click on a fixed row takes the focus but neither moves the current cell nor activates
        // a row.
        if (cellAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), c, r) && r >= fixedRows_) {
            moveCurrent(c, r);
            if (message == WM_LBUTTONDBLCLK && rowActivated_)
                rowActivated_(r);
        }
        return 0;
    }
    default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void StringGridWindow::update(const Rect& rect)
{
    // cellRect answers with an empty rectangle for a cell out of view, and there is nothing to
    // repaint then.
    if (rect.isEmpty())
        return;
    const RECT area = toRECT(rect);
    InvalidateRect(window_, &area, FALSE);
}

void StringGridWindow::update()
{
    InvalidateRect(window_, nullptr, FALSE);
}

void StringGridWindow::repaint()
{
    UpdateWindow(window_);
}

void StringGridWindow::setCell(int col, int row, std::string text)
{
    cells_.setCell(col, row, std::move(text));
    if (col >= colCount() || row >= rowCount())
        return;
    // Only the cell itself: a scan writes every row, and most of them are out of view.
    followSize();
    // One row beyond the full ones is let through, as it may show in part: with topRow_ 1 and 5
    // full rows, rows 1 to 6 go on to be repainted.
    if (row >= fixedRows_ && (row < topRow_ || row > topRow_ + visibleRowCount()))
        return;
    update(cellRect(col, row));
}

void StringGridWindow::clearRows(int firstRow)
{
    if (firstRow >= rowCount())
        return;
    cells_.clearRows(firstRow, rowCount());
    update();
}

// Settles the grid after cells_ was edited directly. fixedRows_ is lowered first so that the lower
// bound of the clamp does not pass the last row. Going from 10 rows to 3 with one fixed row and
// row_ at 8 leaves row_ at 2.
void StringGridWindow::cellsMutated(int rowsBefore) noexcept
{
    if (rowCount() != rowsBefore) {
        if (fixedRows_ >= rowCount())
            fixedRows_ = rowCount() - 1;
        row_ = std::clamp(row_, fixedRows_, rowCount() - 1);
        pullBack();
    }
    update();
}

// At least one column remains, so that col_ has a valid value. Existing columns keep their widths
// and new ones get the default.
void StringGridWindow::setColCount(int count)
{
    count = std::max(count, 1);
    cells_.setColCount(count);
    colWidths_.resize(static_cast<size_t>(count), defaultColWidth);
    col_ = std::min(col_, count - 1);
    pullBack();
}

// Keeps fixedRows_ below the row count and row_ on a data row. Asking for 0 rows gives 1, and with
// one fixed row that makes fixedRows_ and row_ both 0. Growing again later does not bring the
// fixed row back.
void StringGridWindow::setRowCount(int count)
{
    count = std::max(count, 1);
    if (count == rowCount())
        return;
    cells_.setRowCount(count);
    if (fixedRows_ >= count)
        fixedRows_ = count - 1;
    row_ = std::clamp(row_, fixedRows_, count - 1);
    pullBack();
}

// At least one data row has to remain under the fixed ones. The current row is pushed down if it
// has become fixed.
void StringGridWindow::setFixedRows(int count)
{
    if (count < 0 || count >= rowCount())
        throw Error("Fixed row count must be less than row count");
    if (count == fixedRows_)
        return;
    fixedRows_ = count;
    row_ = std::max(row_, fixedRows_);
    pullBack();
}

int StringGridWindow::colWidth(int col) const
{
    if (col < 0 || col >= colCount())
        outOfRange();
    return colWidths_[static_cast<size_t>(col)];
}

// A negative width becomes 0. Such a column shows no cell but still takes one pixel for its line.
void StringGridWindow::setColWidth(int col, int width)
{
    if (col < 0 || col >= colCount())
        outOfRange();
    width = std::max(width, 0);
    if (width == colWidths_[static_cast<size_t>(col)])
        return; // not a change: a top row set past the end stays
    colWidths_[static_cast<size_t>(col)] = width;
    pullBack();
}

void StringGridWindow::setDefaultRowHeight(int height)
{
    height = std::max(height, 1);
    if (height == rowHeight_)
        return;
    rowHeight_ = height;
    pullBack();
}

int StringGridWindow::topRow() const
{
    return effectiveTopRow();
}

// Accepts any data row, even one that leaves empty space below: with 10 rows and 4 in view,
// scrollTo stops at 6 while 9 is allowed here. The row then stays until pullBack or a user's
// scroll clamps it.
void StringGridWindow::setTopRow(int row)
{
    followSize();
    if (row < fixedRows_ || row >= rowCount())
        outOfRange();
    if (row == topRow_)
        return;
    topRow_ = row;
    laidOutSize_ = windowSize();
    syncScrollBar();
    update();
}

// Counts the data rows that fit whole, line included. A view of 100 pixels with a pitch of 19 and
// one fixed row gives (100 - 19) / 19 = 4, and the 5 pixels left show part of a fifth. The result
// can be 0, so code that needs a page size takes at least 1.
int StringGridWindow::visibleRowCount() const
{
    return std::max(0, (viewHeight() - fixedRows_ * rowPitch()) / rowPitch());
}

void StringGridWindow::setDrawCellHandler(DrawCellHandler handler)
{
    drawCell_ = std::move(handler);
    update();
}

void StringGridWindow::invalidate()
{
    update();
}

// The rectangle leaves out the lines to the right and below. With a pitch of 19, one fixed row and
// top row 5, row 7 starts at (1 + 7 - 5) * 19 = 57. Out of range, scrolled off above or below the
// view gives an empty one; a column past the right edge still gets its rectangle.
Rect StringGridWindow::cellRect(int col, int row) const
{
    const int topRow = effectiveTopRow();
    if (col < 0 || col >= colCount() || row < 0 || row >= rowCount())
        return {};
    int y;
    if (row < fixedRows_)
        y = row * rowPitch();
    else if (row >= topRow)
        y = (fixedRows_ + (row - topRow)) * rowPitch();
    else
        return {};
    if (y >= viewHeight())
        return {};
    return {colLeft(col), y, colWidths_[static_cast<size_t>(col)], rowHeight_};
}

// The reverse of cellRect; col and row are written just when it returns true. With a pitch of 19,
// one fixed row and top row 5, y = 40 is slot 2 and so row 6, while y = 18 hits the line under the
// first row and finds no cell.
bool StringGridWindow::cellAt(int x, int y, int& col, int& row) const
{
    if (x < 0 || y < 0)
        return false;
    const int slot = y / rowPitch();
    if (y % rowPitch() == rowHeight_)
        return false; // on a line
    const int r = slot < fixedRows_ ? slot : effectiveTopRow() + (slot - fixedRows_);
    if (r >= rowCount())
        return false;
    for (int c = 0, left = 0; c < colCount(); ++c) {
        const int width = colWidths_[static_cast<size_t>(c)];
        if (x < left + width) {
            col = c;
            row = r;
            return true;
        }
        if (x == left + width)
            return false;
        left += width + 1;
    }
    return false;
}

// Returns the cell's text when it is too wide to show in full, otherwise nothing. With an indent
// of 2, a text 70 pixels wide needs 72 and does not fit a column of 64.
std::string StringGridWindow::toolTipAt(int x, int y) const
{
    int c = 0;
    int r = 0;
    if (!cellAt(x, y, c, r))
        return {};
    const std::string& text = cell(c, r);
    if (text.empty())
        return {};
    const std::wstring wide = toWide(text);
    HDC dc = GetDC(window_);
    // A fresh device context has the system font, so the grid's own is selected for the
    // measurement to match.
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE extent{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    if (textIndent_ + extent.cx <= colWidth(c))
        return {};
    return text;
}

void StringGridWindow::followPointer(int x, int y)
{
    // The tip window is made on the first mouse move; if that fails, the next move tries again.
    if (!tip_) {
        tip_ =
            CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
        if (!tip_)
            return;
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // With this flag the tip watches the grid's mouse messages itself. The callback text below
        // makes it ask through TTN_GETDISPINFOW, which handle answers.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = 1;
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    int c = -1;
    int r = -1;
    if (!cellAt(x, y, c, r))
        c = r = -1;
    if (c == tipCol_ && r == tipRow_)
        return;
    // The tool is the cell under the pointer: leaving it takes the tip away, and the next
    // cell asks for its own.
    tipCol_ = c;
    tipRow_ = r;
    SendMessageW(tip_, TTM_POP, 0, 0);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = window_;
    // Window and id together name the tool, so they have to match those it was added with above.
    tool.uId = 1;
    // Off the cells the tool shrinks to an empty rectangle, so no tip comes up there.
    tool.rect = c < 0 ? RECT{} : toRECT(cellRect(c, r));
    SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

COLORREF StringGridWindow::baseColor() const
{
    return GetSysColor(COLOR_WINDOW);
}

COLORREF StringGridWindow::textColor() const
{
    return GetSysColor(COLOR_WINDOWTEXT);
}

COLORREF StringGridWindow::dataLineColor() const
{
    return baseColor() == silver ? grey : silver;
}

// Also takes colCount(), which gives the full width with lines: two columns of 64 end at 130.
int StringGridWindow::colLeft(int col) const
{
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += colWidths_[static_cast<size_t>(c)] + 1;
    return x;
}

int StringGridWindow::gridWidth() const
{
    return colLeft(colCount());
}

int StringGridWindow::viewHeight() const
{
    RECT client{};
    GetClientRect(window_, &client);
    return std::max<int>(0, client.bottom);
}

// The outer size, because the scroll bar coming or going changes the client area but not this.
// Measured by the client area, syncScrollBar would itself look like a resize.
SIZE StringGridWindow::windowSize() const
{
    RECT bounds{};
    GetWindowRect(window_, &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// The last top row that still fills the view: with 100 rows and 4 in view it is 96, showing 96 to
// 99. When all rows fit it is the first data row.
int StringGridWindow::maxTopRow() const
{
    return std::max(fixedRows_, rowCount() - std::max(visibleRowCount(), 1));
}

// Also undoes a top row set past the last full page, which is why setters return early when
// nothing changes.
void StringGridWindow::pullBack()
{
    topRow_ = std::clamp(topRow_, fixedRows_, maxTopRow());
    laidOutSize_ = windowSize();
    syncScrollBar();
    update();
}

// Gives what followSize would settle on, without storing it, so that const methods are right
// between a resize and its handling. At an unchanged size topRow_ counts as it stands, past the
// last full page too.
int StringGridWindow::effectiveTopRow() const
{
    const SIZE size = windowSize();
    if (size.cx == laidOutSize_.cx && size.cy == laidOutSize_.cy)
        return topRow_;
    return std::clamp(topRow_, fixedRows_, maxTopRow());
}

void StringGridWindow::followSize()
{
    const SIZE size = windowSize();
    if (size.cx != laidOutSize_.cx || size.cy != laidOutSize_.cy)
        pullBack();
}

void StringGridWindow::syncScrollBar()
{
    // The bar's thumb spans the rows in view; the bar goes when all of them show.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Positions are row numbers. With rows 1 to 99 and a page of 4 the bar stops at 99 - 4 + 1 =
    // 96, the same as maxTopRow.
    info.nMin = fixedRows_;
    info.nMax = rowCount() - 1;
    info.nPage = static_cast<UINT>(std::max(visibleRowCount(), 1));
    // Past the last full page the thumb rests at its end.
    info.nPos = std::min(topRow_, maxTopRow());
    SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

// Takes any number: line, page and wheel steps may run past either end and are clamped here.
void StringGridWindow::scrollTo(int row)
{
    followSize();
    row = std::clamp(row, fixedRows_, maxTopRow());
    if (row == topRow_)
        return;
    topRow_ = row;
    laidOutSize_ = windowSize();
    syncScrollBar();
    update();
}

void StringGridWindow::vscroll(int request)
{
    const int top = effectiveTopRow();
    const int page = std::max(visibleRowCount(), 1);
    switch (request) {
    case SB_LINEUP: scrollTo(top - 1); break;
    case SB_LINEDOWN: scrollTo(top + 1); break;
    case SB_PAGEUP: scrollTo(top - page); break;
    case SB_PAGEDOWN: scrollTo(top + page); break;
    case SB_TOP: scrollTo(fixedRows_); break;
    case SB_BOTTOM: scrollTo(maxTopRow()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The 32-bit track position: the message's own is 16 bits, too few for 100,000 rows.
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window_, SB_VERT, &info);
        scrollTo(info.nTrackPos);
        break;
    }
    default: break;
    }
}

// Targets outside the grid are allowed, such as row_ - 1 from the first data row, so the key
// handling needs no bounds of its own. Scrolling comes before the test for a change, so a key
// press brings a current cell that was scrolled away back into view even if it cannot move.
void StringGridWindow::moveCurrent(int col, int row)
{
    followSize();
    col = std::clamp(col, 0, colCount() - 1);
    row = std::clamp(row, fixedRows_, rowCount() - 1);
    scrollIntoView(row);
    if (col == col_ && row == row_)
        return;
    update(cellRect(col_, row_));
    col_ = col;
    row_ = row;
    update(cellRect(col_, row_));
}

// Scrolls no further than needed: with top row 1 and 4 in view, row 7 gives 7 - 4 + 1 = 4, so rows
// 4 to 7 show. It reads topRow_ directly, so a resize has to be settled before the call, as
// moveCurrent does.
void StringGridWindow::scrollIntoView(int row)
{
    if (row < fixedRows_)
        return;
    const int visible = std::max(visibleRowCount(), 1);
    if (row < topRow_)
        setTopRow(row);
    else if (row >= topRow_ + visible)
        setTopRow(std::max(fixedRows_, row - visible + 1));
}

void StringGridWindow::keyDown(WPARAM key)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const int page = std::max(visibleRowCount(), 1);
    const int lastRow = rowCount() - 1;
    const int lastCol = colCount() - 1;
    switch (key) {
    case VK_UP: moveCurrent(col_, row_ - 1); break;
    case VK_DOWN: moveCurrent(col_, row_ + 1); break;
    case VK_LEFT: moveCurrent(col_ - 1, row_); break;
    case VK_RIGHT: moveCurrent(col_ + 1, row_); break;
    case VK_PRIOR: moveCurrent(col_, row_ - page); break;
    case VK_NEXT: moveCurrent(col_, row_ + page); break;
    // Home and End move within the row; with Ctrl they go to the first or last data row in the
    // same column.
    case VK_HOME: ctrl ? moveCurrent(col_, fixedRows_) : moveCurrent(0, row_); break;
    case VK_END: ctrl ? moveCurrent(col_, lastRow) : moveCurrent(lastCol, row_); break;
    case VK_RETURN:
        if (row_ >= fixedRows_ && row_ < rowCount() && rowActivated_)
            rowActivated_(row_);
        break;
    default: break;
    }
}

void StringGridWindow::paint(HDC dc, const RECT& dirty)
{
    followSize();
    RECT client{};
    GetClientRect(window_, &client);
    HGDIOBJ oldFont = SelectObject(dc, font_);
    // y runs on from the fixed rows into the data rows and then marks where the background starts.
    // Both loops stop at the bottom edge, so the work depends on the height of the view and not on
    // the row count.
    int y = 0;
    for (int r = 0; r < fixedRows_ && y < client.bottom; ++r, y += rowPitch())
        paintRow(dc, dirty, r, y, true);
    for (int r = topRow_; r < rowCount() && y < client.bottom; ++r, y += rowPitch())
        paintRow(dc, dirty, r, y, false);

    // The background beside and below the cells and their lines.
    const int right = gridWidth();
    if (right < client.right)
        fill(dc, RECT{right, 0, client.right, client.bottom}, baseColor());
    if (y < client.bottom)
        fill(dc, RECT{0, y, std::min<int>(right, client.right), client.bottom}, baseColor());
    SelectObject(dc, oldFont);
}

void StringGridWindow::paintRow(HDC dc, const RECT& dirty, int row, int y, bool fixed)
{
    RECT client{};
    GetClientRect(window_, &client);
    const Rect band{0, y, client.right, rowPitch()};
    if (!intersects(band, dirty))
        return;
    const COLORREF line = fixed ? fixedLineColor : dataLineColor();
    const bool focused = GetFocus() == window_;
    int x = 0;
    for (int c = 0; c < colCount() && x < band.width; ++c) {
        const int width = colWidths_[static_cast<size_t>(c)];
        const Rect rect{x, y, width, rowHeight_};
        if (width > 0 && intersects(rect, dirty)) {
            // Each cell starts from a clean device context, clipped to itself, whatever the
            // handler leaves behind.
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, rect.left, rect.top, rect.left + width, rect.top + rowHeight_);
            if (drawCell_) {
                GdiCanvas canvas(dc);
                drawCell_(c, row, rect, canvas);
            } else {
                fill(dc, toRECT(rect), baseColor());
            }
            RestoreDC(dc, saved);
            // Drawn after RestoreDC, so that the handler's colours and clipping do not affect the
            // frame.
            if (c == col_ && row == row_ && focused) {
                const RECT frame{rect.left + 1, rect.top + 1, rect.left + width - 1,
                                 rect.top + rowHeight_ - 1};
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                SetBkColor(dc, baseColor());
                DrawFocusRect(dc, &frame);
            }
        }
        // Lines lie between the cells: a column of 64 at x = 0 has its line at 64, and the next
        // cell starts at 65, as colLeft reckons.
        fill(dc, RECT{x + width, y, x + width + 1, y + rowHeight_}, line);
        x += width + 1;
    }
    fill(dc, RECT{0, y + rowHeight_, gridWidth(), y + rowHeight_ + 1}, line);
}

} // namespace tandrel
