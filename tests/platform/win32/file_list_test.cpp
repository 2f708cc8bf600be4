#include "core/error.h"
#include "platform/file_list.h"
#include "platform/win32/control_native.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

namespace tandrel {
namespace {

TEST(FileList, ReadsTheMatchingFilesSortedAndTellsEachReRead)
{
    test::TempFolder folder;
    folder.write("b.dll", "x");
    folder.write("A.EXE", "x");
    folder.write("notes.txt", "x");
    folder.makeFolder("sub.dll"); // a folder is no file
    HWND window = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    std::unique_ptr<Control> parent = controlFor(window);
    auto* list = new FileList(parent.get());
    int changes = 0;
    list->setOnChange([&] { ++changes; });

    list->applyFilePath(folder.path());
    ASSERT_FALSE(list->reading());
    EXPECT_EQ(list->directory(), folder.path());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0), "A.EXE");
    EXPECT_EQ(list->item(1), "b.dll");
    EXPECT_THROW(list->item(2), Error);
    EXPECT_EQ(SendMessageW(windowOf(list), LB_GETCOUNT, 0, 0), 2);
    list->applyFilePath(folder.path()); // the same folder: no re-read
    std::string upper = folder.path();
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    list->applyFilePath(upper); // nor in other letter case
    EXPECT_EQ(changes, 1);

    list->setMask("*.txt");
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(changes, 2);
    // A folder that cannot be read changes nothing.
    EXPECT_THROW(list->applyFilePath(folder.path() + "\\gone"), IoError);
    EXPECT_EQ(list->directory(), folder.path());
    EXPECT_EQ(list->mask(), "*.txt");
    // The user moves the selection, as the system tells the parent.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(windowOf(list)));
    EXPECT_EQ(changes, 3);
    DestroyWindow(window);
}

} // namespace
} // namespace tandrel
