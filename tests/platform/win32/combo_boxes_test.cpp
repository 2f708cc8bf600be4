// The filter and recent-folders boxes over the system's combo box, told of the user's acts as
// the system tells a parent.
#include "platform/filter_combo.h"
#include "platform/recent_folders_combo.h"
#include "platform/win32/control_native.h"

#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

namespace tandrel {
namespace {

class BoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        parent_ = controlFor(window_);
    }
    void TearDown() override { DestroyWindow(window_); }
    // What the system sends the parent when the user picks the entry now selected, or types.
    void notify(Control* box, WORD code)
    {
        SendMessageW(window_, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(windowOf(box)));
    }
    void select(Control* box, int index)
    {
        SendMessageW(windowOf(box), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }

    HWND window_ = nullptr;
    std::unique_ptr<Control> parent_;
};

TEST_F(BoxTest, FilterBoxListsDescriptionsAndTellsTheMaskChosen)
{
    auto* box = new FilterCombo(parent_.get());
    box->setFilter("Modules|*.exe;*.dll|All files|*.*|Odd");
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->mask(), "*.exe;*.dll");
    EXPECT_EQ(box->maskAt(2), ""); // a description without its mask
    EXPECT_EQ(box->maskAt(3), "");

    std::vector<std::string> chosen;
    box->setOnMaskChosen([&](const std::string& mask) { chosen.push_back(mask); });
    select(box, 1);
    notify(box, CBN_SELENDOK);
    notify(box, CBN_SELENDOK); // the entry already shown, chosen again
    notify(box, CBN_SELCHANGE); // moving through the open list is no choice
    EXPECT_EQ(chosen, (std::vector<std::string>{"*.*", "*.*"}));

    box->setFilter("");
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(box->mask(), "");
}

TEST_F(BoxTest, RecentFoldersPutsNewFoldersFirstAndKeepsTheirBytes)
{
    auto* box = new RecentFoldersCombo(parent_.get());
    int changes = 0;
    box->setOnChange([&] { ++changes; });
    box->addFolder("C:\\one");
    box->recordFolder("C:\\caf\xe9"); // no UTF-8: shown with a replacement, kept whole
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->folderAt(0), "C:\\caf\xe9");
    EXPECT_EQ(box->selectedIndex(), 0);
    box->recordFolder("C:\\one");
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->selectedIndex(), 1);
    for (int i = 0; i < RecentFoldersCombo::capacity; ++i)
        box->recordFolder("D:\\" + std::to_string(i));
    EXPECT_EQ(box->count(), RecentFoldersCombo::capacity);
    EXPECT_EQ(box->folderAt(0), "D:\\7");
    EXPECT_EQ(box->folderAt(RecentFoldersCombo::capacity - 1), "D:\\0");
    EXPECT_EQ(changes, 0) << "the program's own changes call no handler";

    // The user types: nothing is selected, and the change is told.
    SetWindowTextW(windowOf(box), L"C:\\typ");
    notify(box, CBN_EDITCHANGE);
    EXPECT_EQ(box->selectedIndex(), -1);
    select(box, 2);
    notify(box, CBN_SELENDOK);
    EXPECT_EQ(box->selectedIndex(), 2);
    EXPECT_EQ(changes, 2);

    box->clear();
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(box->folderAt(0), "");
}

} // namespace
} // namespace tandrel
