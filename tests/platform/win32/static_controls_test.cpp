// The label, the toolbar's panel and the status box on Windows.
#include "platform/label.h"
#include "platform/panel.h"
#include "platform/speed_button.h"
#include "platform/status_box.h"
#include "platform/win32/control_native.h"

#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

namespace tandrel {
namespace {

// Supplies a hidden parent window and its Control. The controls a test creates are child windows,
// so they go when TearDown destroys the parent.
class StaticControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        parent_ = controlFor(window_);
    }
    void TearDown() override { DestroyWindow(window_); }
    HWND window_ = nullptr;
    std::unique_ptr<Control> parent_;
};

TEST_F(StaticControlsTest, ALabelKeepsItsCaptionFitsItAndPrecedesTheControlItNames)
{
    auto* label = new Label("Folder:", parent_.get());
    auto* box = new StatusBox("", parent_.get());
    label->setAccessibleName("ignored"); // the caption is the name
    EXPECT_EQ(label->caption(), "Folder:");
    label->fitToCaption();
    // The fitted width depends on the system's font, so only a plausible range in pixels is
    // checked.
    EXPECT_GT(label->width(), 10);
    EXPECT_LT(label->width(), 100);
    label->setCentred();
    // The alignment is a value within the style's type bits, not a flag of its own, so those bits
    // are masked out and compared whole.
    EXPECT_EQ(GetWindowLongPtrW(windowOf(label), GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
    label->setFocusControl(box);
    // Accessibility tools name a control after the label just before it in the window order, so
    // the label must stand directly ahead of the box.
    EXPECT_EQ(GetWindow(windowOf(label), GW_HWNDNEXT), windowOf(box));
}

TEST_F(StaticControlsTest, APanelHoldsTheToolbarsButtons)
{
    auto* panel = new Panel(parent_.get());
    auto* button = new SpeedButton(panel);
    EXPECT_EQ(GetParent(windowOf(button)), windowOf(panel));
    EXPECT_EQ(GetParent(windowOf(panel)), window_);
}

TEST_F(StaticControlsTest, TheStatusBoxShowsProgressReadOnlyAndTellsAClick)
{
    auto* box = new StatusBox(" 3 files", parent_.get());
    box->setAccessibleName("Status");
    EXPECT_EQ(box->text(), " 3 files");
    box->setText(" 1 difference");
    EXPECT_EQ(box->text(), " 1 difference");
    EXPECT_TRUE(GetWindowLongPtrW(windowOf(box), GWL_STYLE) & ES_READONLY);
    // Selects four characters first, so that deselect has something to undo. With nothing
    // selected, EM_GETSEL reports the same start and end.
    SendMessageW(windowOf(box), EM_SETSEL, 0, 4);
    box->deselect();
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(windowOf(box), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);

    int clicks = 0;
    box->setOnClick([&] { ++clicks; });
    // The size decides what counts as inside: (5, 5) lies within 200 by 21, while x = 500 lies
    // beyond the right edge and must not add a click.
    box->resize(200, 21);
    SendMessageW(windowOf(box), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(windowOf(box), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageW(windowOf(box), WM_LBUTTONUP, 0, MAKELPARAM(500, 5)); // released elsewhere
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace tandrel
