// The system's file dialogs under Wine, driven from inside their own modal loop.
#include "core/wide_text.h"
#include "platform/win32/file_dialog.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <functional>
#include <vector>

#include <windows.h>

namespace tandrel {
namespace {

// Steps run one after another from a timer inside the dialog's loop, each until it returns
// true, so that the dialog has filled its list before a step looks at it.
struct Driver {
    HWND dialog = nullptr;
    std::vector<std::function<bool(HWND)>> steps;
    std::size_t next = 0;
    int patience = 500; // ticks, not time: a dialog that never fills its list fails the test

    static inline Driver* current = nullptr;
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Driver& self = *current;
        if (self.next < self.steps.size() && self.steps[self.next](self.dialog))
            ++self.next;
        else if (--self.patience == 0)
            PostMessageW(self.dialog, WM_COMMAND, IDCANCEL, 0);
    }
    void start(HWND shown)
    {
        dialog = shown;
        current = this;
        SetTimer(shown, 1, 10, tick);
    }
};

HWND fileList(HWND dialog)
{
    HWND view = FindWindowExW(dialog, nullptr, L"SHELLDLL_DefView", nullptr);
    return view ? FindWindowExW(view, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
}

bool press(HWND dialog, int button)
{
    PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    return true;
}

TEST(FileDialog, SaveTakesTheProposedNameInTheFolderAndTellsItsShowAndClose)
{
    test::TempFolder folder;
    Driver driver;
    driver.steps = {[](HWND dialog) { return press(dialog, IDOK); }};
    Rect shownAt;
    int closes = 0;
    FileDialogOptions options;
    options.save = true;
    options.title = "Save version list";
    options.folder = folder.path();
    options.fileName = "tandrel1.csv";
    options.filters = {{"Version lists (*.csv)", "*.csv"}, {"Baselines (*.json)", "*.json"}};
    options.defaultExtension = "csv";
    options.onShow = [&](const Rect& bounds) { shownAt = bounds; };
    options.onClose = [&] { ++closes; };
    options.onReady = [&](HWND dialog) { driver.start(dialog); };

    const auto choice = runFileDialog(nullptr, options);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, folder.path() + "\\tandrel1.csv");
    EXPECT_EQ(choice->filterIndex, 0);
    EXPECT_FALSE(shownAt.isEmpty());
    EXPECT_EQ(closes, 1);
}

TEST(FileDialog, OpenTellsEachSelectedFileAndACancelChoosesNothing)
{
    test::TempFolder folder;
    folder.write("a.csv", "x");
    folder.write("b.csv", "y");
    std::vector<std::string> selected;
    Driver driver;
    const auto selectItem = [](int index) {
        return [index](HWND dialog) {
            HWND list = fileList(dialog);
            if (!list || SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) < 2)
                return false;
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = 0;
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
            return true;
        };
    };
    driver.steps = {selectItem(0), selectItem(1), [](HWND dialog) { return press(dialog, IDCANCEL); }};
    FileDialogOptions options;
    options.folder = folder.path();
    options.filters = {{"Version lists (*.csv)", "*.csv"}};
    // A selection of nothing tells the folder shown, which the description box skips as it
    // skips any path that is no file.
    options.onSelectionChange = [&](const std::string& path) {
        if (path != folder.path() && (selected.empty() || selected.back() != path))
            selected.push_back(path);
    };
    options.onReady = [&](HWND dialog) { driver.start(dialog); };

    EXPECT_FALSE(runFileDialog(nullptr, options));
    const std::vector<std::string> expected = {folder.path() + "\\a.csv", folder.path() + "\\b.csv"};
    EXPECT_EQ(selected, expected);
}

} // namespace
} // namespace tandrel
