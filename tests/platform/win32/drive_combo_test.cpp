#include "core/fs.h"
#include "core/wide_text.h"
#include "platform/drive_combo.h"
#include "platform/folder_list.h"
#include "platform/win32/control_native.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <windows.h>

namespace tandrel {
namespace {

std::string itemText(HWND box, int index)
{
    wchar_t text[64] = {};
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return fromWide(text);
}

TEST(DriveCombo, ShowsTheLettersAndSwitchesTheFolderListToTheDriveChosen)
{
    test::TempFolder folder; // on C:, as Wine keeps its temporary folder
    HWND window = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    std::unique_ptr<Control> parent = controlFor(window);
    auto* list = new FolderList(parent.get());
    const std::string start = list->directory(); // the process's current folder
    list->setDirectory(folder.path());
    auto* box = new DriveCombo(parent.get());
    box->setDirList(list);
    EXPECT_EQ(box->drive(), "C:\\");

    const auto roots = fs::volumeRoots();
    const auto z = std::find(roots.begin(), roots.end(), "Z:\\");
    ASSERT_NE(z, roots.end()) << "Wine maps the Linux root to Z:";
    ASSERT_EQ(start.substr(0, 3), "Z:\\") << "the tests start in the build folder, on Z:";
    const int zIndex = static_cast<int>(z - roots.begin());
    EXPECT_EQ(itemText(windowOf(box), zIndex), "z:");

    // The user picks the start folder's drive, as the system tells the parent: the list goes
    // back to the folder it left there.
    SendMessageW(windowOf(box), CB_SETCURSEL, static_cast<WPARAM>(zIndex), 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK), reinterpret_cast<LPARAM>(windowOf(box)));
    EXPECT_EQ(list->directory(), start);
    EXPECT_EQ(box->drive(), "Z:\\");

    // The box follows the list.
    list->setDirectory(folder.path());
    EXPECT_EQ(box->drive(), "C:\\");
    DestroyWindow(window);
}

} // namespace
} // namespace tandrel
