// The Windows grid driven by the messages the system sends it, its pixels read back from
// WM_PRINTCLIENT.
#include "core/error.h"
#include "platform/string_grid.h"
#include "platform/win32/control_native.h"
#include "platform/win32/string_grid_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <windows.h>

namespace tandrel {
namespace {

constexpr Color yellow{255, 255, 0};
constexpr int pitch = 19; // an 18-pixel row and its line

LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND makeParent()
{
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = parentProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"GridTestParent";
        return RegisterClassW(&windowClass);
    }();
    EXPECT_NE(registered, 0);
    HWND parent = CreateWindowExW(0, L"GridTestParent", L"Grid test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(parent, nullptr);
    ShowWindow(parent, SW_SHOW);
    return parent;
}

// The client area as pixels, 0xRRGGBB.
class Capture {
public:
    explicit Capture(HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        width_ = client.right;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = client.right;
        info.bmiHeader.biHeight = -client.bottom; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<const std::uint32_t*>(bits);
        old_ = SelectObject(dc_, bitmap_);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
        GdiFlush();
    }
    ~Capture()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    COLORREF at(int x, int y) const
    {
        const std::uint32_t pixel = bits_[y * width_ + x];
        return RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    const std::uint32_t* bits_ = nullptr;
    int width_ = 0;
};

// The main window's grid: three columns, a title row, a client area of a title row and
// three data rows.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent_ = makeParent();
        parentControl_ = controlFor(parent_);
        grid_ = new StringGrid(parentControl_.get());
        window_ = windowOf(grid_);
        grid_->setColCount(3);
        grid_->setRowCount(2);
        grid_->setFixedRows(1);
        for (int c = 0; c < 3; ++c)
            grid_->setColWidth(c, 90);
        setClientHeight(4 * pitch);
    }
    void TearDown() override
    {
        // The grid ends with its parent's window.
        DestroyWindow(parent_);
    }

    void setClientHeight(int height)
    {
        // The frame's thickness is known once the grid has a size.
        SetWindowPos(window_, nullptr, 0, 0, 300, 100, SWP_NOZORDER | SWP_NOMOVE);
        RECT window;
        RECT client;
        GetWindowRect(window_, &window);
        GetClientRect(window_, &client);
        const int frame = (window.bottom - window.top) - client.bottom;
        SetWindowPos(window_, nullptr, 0, 0, 300, height + frame, SWP_NOZORDER | SWP_NOMOVE);
    }
    void fillRows(int rows)
    {
        grid_->mutateCells([&](CellStore& cells) {
            cells.setRowCount(rows);
            for (int r = 1; r < rows; ++r)
                cells.setCell(0, r, "m" + std::to_string(r) + ".dll");
        });
    }
    void key(WPARAM virtualKey) { SendMessageW(window_, WM_KEYDOWN, virtualKey, 0); }
    SCROLLINFO scrollBar() const
    {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(window_, SB_VERT, &info);
        return info;
    }

    HWND parent_ = nullptr;
    std::unique_ptr<Control> parentControl_;
    StringGrid* grid_ = nullptr;
    HWND window_ = nullptr;
};

TEST_F(GridTest, KeysMoveTheCurrentRowAndScrollItIntoView)
{
    fillRows(100'001);
    ASSERT_EQ(grid_->visibleRowCount(), 3);
    struct Step {
        WPARAM key;
        int row;
        int topRow;
    };
    const Step steps[] = {
        {VK_UP, 1, 1}, // the title row is never current
        {VK_DOWN, 2, 1},  {VK_DOWN, 3, 1},  {VK_DOWN, 4, 2}, // one past the bottom scrolls by one
        {VK_NEXT, 7, 5}, // a page is the rows in view
        {VK_PRIOR, 4, 4}, {VK_PRIOR, 1, 1}, {VK_PRIOR, 1, 1},
    };
    for (const Step& step : steps) {
        key(step.key);
        EXPECT_EQ(grid_->row(), step.row) << step.key;
        EXPECT_EQ(grid_->topRow(), step.topRow) << step.key;
    }
    grid_->setCurrentRow(100'000);
    EXPECT_EQ(grid_->topRow(), 100'000 - 2);
    key(VK_NEXT);
    EXPECT_EQ(grid_->row(), 100'000);
}

TEST_F(GridTest, ScrollBarSpansTheDataRowsAndFollowsItsOwnMessages)
{
    fillRows(101);
    SCROLLINFO bar = scrollBar();
    EXPECT_EQ(bar.nMin, 1);
    EXPECT_EQ(bar.nMax, 100);
    EXPECT_EQ(bar.nPage, 3u);
    EXPECT_EQ(bar.nPos, 1);

    SendMessageW(window_, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(grid_->topRow(), 4);
    SendMessageW(window_, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(grid_->topRow(), 98); // the last row at the bottom, not the top
    EXPECT_EQ(scrollBar().nPos, 98);
    SendMessageW(window_, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid_->topRow(), 98);
    SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_LT(grid_->topRow(), 98);
    // Scrolling moves the view, not the current row.
    EXPECT_EQ(grid_->row(), 1);

    // A taller grid shows more rows and pulls the top row back to keep the last at the bottom.
    setClientHeight(11 * pitch);
    SendMessageW(window_, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(grid_->topRow(), 91);
    EXPECT_EQ(scrollBar().nPage, 10u);
}

TEST_F(GridTest, PaintsTheRowsInViewOnlyWithTheHandlersColours)
{
    fillRows(100'001);
    int drawn = 0;
    grid_->setDrawCellHandler([&](int col, int row, const Rect& rect, Canvas& canvas) {
        ++drawn;
        canvas.fillRect(rect, row == 3 ? yellow : grid_->color());
        canvas.textOut(rect.left + 2, rect.top + 3, grid_->cell(col, row), rect, Color{}, grid_->color());
    });
    const Capture capture(window_);
    // Four rows of three cells, however many rows the grid holds.
    EXPECT_EQ(drawn, 4 * 3);
    EXPECT_EQ(capture.at(200, 2 * pitch + 9), toCOLORREF(grid_->color()));
    EXPECT_EQ(capture.at(200, 3 * pitch + 9), RGB(255, 255, 0));
    // The title row's line is black, a data row's silver, and the text is drawn.
    EXPECT_EQ(capture.at(40, pitch - 1), RGB(0, 0, 0));
    EXPECT_EQ(capture.at(40, 2 * pitch - 1), RGB(192, 192, 192));
    EXPECT_EQ(capture.at(90, 30), RGB(192, 192, 192));
    bool text = false;
    for (int x = 2; x < 40 && !text; ++x)
        for (int y = pitch + 3; y < 2 * pitch - 1 && !text; ++y)
            text = capture.at(x, y) == RGB(0, 0, 0);
    EXPECT_TRUE(text) << "no text in the first data cell";
}

TEST_F(GridTest, MarksTheCurrentCellOnlyWhileItHasTheFocus)
{
    fillRows(10);
    const auto frameShows = [&] {
        const Capture capture(window_);
        // The dotted frame one pixel inside the current cell, the first data row's first.
        for (int x = 1; x < 89; ++x)
            if (capture.at(x, pitch + 1) != toCOLORREF(grid_->color()))
                return true;
        return false;
    };
    SetFocus(parent_);
    EXPECT_FALSE(frameShows());
    grid_->setFocus();
    ASSERT_TRUE(grid_->focused());
    EXPECT_TRUE(frameShows());
}

TEST_F(GridTest, ClicksPickACellAndActivationNamesItsRow)
{
    fillRows(10);
    int activated = -1;
    grid_->setOnRowActivated([&](int row) { activated = row; });
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 2 * pitch + 5));
    EXPECT_EQ(grid_->col(), 1);
    EXPECT_EQ(grid_->row(), 2);
    EXPECT_EQ(activated, -1);
    // A click on the title row or on a line picks nothing.
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 3 * pitch - 1));
    EXPECT_EQ(grid_->row(), 2);
    SendMessageW(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 3 * pitch + 5));
    EXPECT_EQ(activated, 3);
    key(VK_DOWN);
    key(VK_RETURN);
    EXPECT_EQ(activated, 4);
}

TEST_F(GridTest, WritingACellOutOfViewRepaintsNothing)
{
    fillRows(1000);
    UpdateWindow(window_);
    grid_->setCell(0, 500, "far.dll");
    EXPECT_FALSE(GetUpdateRect(window_, nullptr, FALSE));
    grid_->setCell(0, 2, "near.dll");
    RECT dirty;
    ASSERT_TRUE(GetUpdateRect(window_, &dirty, FALSE));
    EXPECT_EQ(dirty.top, 2 * pitch);
    EXPECT_EQ(dirty.bottom - dirty.top, 18);
}

TEST_F(GridTest, TheTooltipShowsACutOffTextWholeAndNothingElse)
{
    fillRows(3);
    grid_->setTextIndent(2);
    const std::string longName(60, 'w');
    grid_->setCell(0, 1, longName);
    StringGridWindow* window = gridWindow(grid_);
    EXPECT_EQ(window->toolTipAt(10, pitch + 5), longName);
    EXPECT_EQ(window->toolTipAt(10, 2 * pitch + 5), ""); // "m2.dll" fits
    EXPECT_EQ(window->toolTipAt(10, pitch - 1), ""); // on a line
    EXPECT_EQ(window->toolTipAt(100, pitch + 5), ""); // an empty cell
}

TEST_F(GridTest, RejectsIndexesOutsideTheGrid)
{
    EXPECT_THROW(grid_->setFixedRows(2), Error);
    EXPECT_THROW(grid_->colWidth(3), Error);
    EXPECT_THROW(grid_->setTopRow(0), Error);
    EXPECT_EQ(grid_->fixedRows(), 1);
}

} // namespace
} // namespace tandrel
