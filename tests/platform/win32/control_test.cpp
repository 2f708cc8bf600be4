#include "platform/string_grid.h"
#include "platform/win32/control_native.h"

#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

namespace tandrel {
namespace {

int childCount(HWND parent)
{
    int count = 0;
    EnumChildWindows(
        parent,
        [](HWND, LPARAM counter) {
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// A control with a parent ends with the parent's window; deleting it first takes its window
// off the parent, and the parent's end then deletes nothing twice.
TEST(Control, AChildEndsWithItsParentOrAloneWithoutTouchingIt)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    std::unique_ptr<Control> parent = controlFor(window);
    auto* kept = new StringGrid(parent.get());
    auto* dropped = new StringGrid(parent.get());
    HWND keptWindow = windowOf(kept);
    HWND droppedWindow = windowOf(dropped);
    EXPECT_EQ(GetParent(keptWindow), window);
    EXPECT_EQ(childCount(window), 2);

    delete dropped;
    EXPECT_FALSE(IsWindow(droppedWindow));
    EXPECT_EQ(childCount(window), 1);

    parent.reset(); // stands for the window; the window and its children stay
    ASSERT_TRUE(IsWindow(keptWindow));
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(keptWindow));
}

TEST(Control, BoundsAreInTheParentsClientArea)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 100, 100, 600, 400, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    std::unique_ptr<Control> parent = controlFor(window);
    auto* grid = new StringGrid(parent.get());
    grid->setBounds({256, 56, 281, 73});
    EXPECT_EQ(grid->bounds(), (Rect{256, 56, 281, 73}));
    grid->resize(300, 80);
    grid->move(10, 20);
    EXPECT_EQ(grid->bounds(), (Rect{10, 20, 300, 80}));
    grid->setVisible(false);
    EXPECT_FALSE(grid->visible());
    DestroyWindow(window);
}

} // namespace
} // namespace tandrel
