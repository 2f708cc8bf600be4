/*
 * Drives a real Win32 window through a Control. One test moves and resizes it by its outer bounds,
 * frame included, and checks that closing it through the Control reaches the window's own
 * procedure.
 */
#include "platform/win32/control_native.h"
#include "platform/window_placement.h"

#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

namespace tandrel {
namespace {

struct Closes {
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_CLOSE) {
            ++count;
            return 0; // kept, as a window asking first would
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static inline int count = 0;
};

TEST(WindowPlacement, OuterBoundsAreTheFramedWindowsAndCloseAsksTheWindow)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Closes::proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PlacementTest";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"PlacementTest", L"Tandrel", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    std::unique_ptr<Control> form = controlFor(window);
    setOuterBounds(*form, {287, 110, 560, 204});
    EXPECT_EQ(outerBounds(*form), (Rect{287, 110, 560, 204}));
    // Only the size changes: the corner stays at 287, 110 while 560 by 204 becomes 600 by 300, so
    // the last two values of a Rect are width and height.
    setOuterSize(*form, {600, 300});
    EXPECT_EQ(outerBounds(*form), (Rect{287, 110, 600, 300}));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_LT(client.bottom, 300) << "the frame is part of the outer bounds";

    EXPECT_FALSE(workAreaAt({0, 0}).isEmpty());
    closeWindow(*form);
    // No message loop runs in this test, so a count of 1 needs WM_CLOSE delivered before
    // closeWindow returns.
    EXPECT_EQ(Closes::count, 1);
    DestroyWindow(window);
}

} // namespace
} // namespace tandrel
