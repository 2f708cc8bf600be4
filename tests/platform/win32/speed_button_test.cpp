// The toolbar button driven by the mouse messages the system sends it, its pixels read back
// from WM_PRINTCLIENT.
#include "platform/speed_button.h"
#include "platform/win32/control_native.h"
#include "platform/win32/pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <windows.h>

namespace tandrel {
namespace {

// The button's pixels, 0xRRGGBB.
std::vector<std::uint32_t> capture(HWND window)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = SpeedButton::side;
    // A negative height puts the top row first, which lets at() find a pixel at y * side + x.
    info.bmiHeader.biHeight = -SpeedButton::side;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Copied out because the pixel memory goes away with the bitmap. The bitmap itself must be
    // deselected before it can be deleted.
    std::vector<std::uint32_t> result(pixels, pixels + SpeedButton::side * SpeedButton::side);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The top byte of a 32-bit BI_RGB pixel has no defined meaning, so it is cleared to make
    // comparisons exact.
    for (auto& pixel : result)
        pixel &= 0xffffff;
    return result;
}

std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y * SpeedButton::side + x)];
}

// A COLORREF holds red in its lowest byte, the reverse of the captured pixels: RGB(255, 0, 0) is
// 0x0000ff and becomes 0xff0000 here.
std::uint32_t rgb(COLORREF colour)
{
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8)
        | GetBValue(colour);
}

// Gives each test a button with the "save" glyph on a parent window that is never shown.
// Destroying the parent also destroys the button's window, so TearDown needs no second call.
class SpeedButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        parent_ = controlFor(window_);
        button_ = new SpeedButton(parent_.get());
        button_->setGlyph("save");
        handle_ = windowOf(button_);
    }
    void TearDown() override { DestroyWindow(window_); }
    void send(UINT message, int x, int y, WPARAM keys = 0)
    {
        SendMessageW(handle_, message, keys, MAKELPARAM(x, y));
    }

    HWND window_ = nullptr;
    std::unique_ptr<Control> parent_;
    SpeedButton* button_ = nullptr;
    HWND handle_ = nullptr;
};

TEST_F(SpeedButtonTest, ShowsItsGlyphCentredAndTheGreyedTwinWhenDisabled)
{
    const Picture& save = programPicture("save");
    // The glyph's left half at (4, 4) of the 25-pixel button; its bottom-left colour is the
    // button's face.
    const std::uint32_t face = rgb(GetSysColor(COLOR_BTNFACE));
    std::vector<std::uint32_t> pixels = capture(handle_);
    // The 16-pixel half is centred by (25 - 16) / 2 = 4, so the glyph's pixel (3, 1) appears at
    // (7, 5).
    EXPECT_EQ(at(pixels, 4 + 3, 4 + 1), save.at(3, 1) & 0xffffff);
    EXPECT_EQ(at(pixels, 4 + 0, 4 + 15), face);
    EXPECT_EQ(at(pixels, 12, 0), face) << "a border while the pointer is elsewhere";

    button_->setEnabled(false);
    pixels = capture(handle_);
    EXPECT_EQ(at(pixels, 4 + 3, 4 + 1), save.at(16 + 3, 1) & 0xffffff);
    // Keeps the check above meaningful: were both halves the same colour here, drawing the wrong
    // half would go unnoticed.
    EXPECT_NE(save.at(16 + 3, 1), save.at(3, 1));
}

TEST_F(SpeedButtonTest, AClickIsAPressAndAReleaseInsideAndEveryReleaseIsReported)
{
    int clicks = 0;
    std::vector<std::pair<MouseButton, Point>> releases;
    ShiftState lastShift;
    button_->setOnClick([&] { ++clicks; });
    button_->setOnMouseUp([&](MouseButton which, ShiftState shift, int x, int y) {
        releases.push_back({which, Point{x, y}});
        lastShift = shift;
    });
    // Remembered so that the last check can tell whether a click moved the keyboard focus.
    HWND focusBefore = GetFocus();

    send(WM_LBUTTONDOWN, 5, 5);
    send(WM_LBUTTONUP, 6, 7, MK_SHIFT);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(lastShift.shift);
    // Released outside: no click, but the release is still the button's.
    send(WM_LBUTTONDOWN, 5, 5);
    // The -3 is packed into 16 bits as 0xfffd. The button must read it back as signed, or the
    // release would be reported at y = 65533.
    send(WM_LBUTTONUP, 40, -3);
    EXPECT_EQ(clicks, 1);
    send(WM_RBUTTONDOWN, 5, 5);
    send(WM_RBUTTONUP, 5, 5);
    EXPECT_EQ(clicks, 1);
    // A release without a press on the button is not its own.
    send(WM_LBUTTONUP, 5, 5);

    // Three entries for four releases: the last one had no press before it.
    const std::vector<std::pair<MouseButton, Point>> expected = {
        {MouseButton::left, {6, 7}}, {MouseButton::left, {40, -3}}, {MouseButton::right, {5, 5}}};
    EXPECT_EQ(releases, expected);
    EXPECT_EQ(GetFocus(), focusBefore);
}

TEST_F(SpeedButtonTest, KeepsItsHint)
{
    button_->setHint("Save (Ctrl+S)");
    EXPECT_EQ(button_->hint(), "Save (Ctrl+S)");
    EXPECT_EQ(button_->bounds().width, SpeedButton::side);
}

} // namespace
} // namespace tandrel
