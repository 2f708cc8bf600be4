// The Windows folder list over a folder of the test's own, driven as the system tells its
// parent of double-clicks and as the keyboard enters an entry.
#include "core/error.h"
#include "core/wide_text.h"
#include "platform/folder_list.h"
#include "platform/win32/control_native.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

namespace tandrel {
namespace {

class FolderListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.makeFolder("alpha\\inner");
        folder_.makeFolder("beta");
        wchar_t before[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, before);
        before_ = before;
        // The list starts in the process's current folder.
        SetCurrentDirectoryW(toWide(folder_.path()).c_str());
        window_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        parent_ = controlFor(window_);
        list_ = new FolderList(parent_.get());
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        SetCurrentDirectoryW(before_.c_str());
    }
    int count() const { return static_cast<int>(SendMessageW(windowOf(list_), LB_GETCOUNT, 0, 0)); }
    int selected() const { return static_cast<int>(SendMessageW(windowOf(list_), LB_GETCURSEL, 0, 0)); }
    void select(int index) { SendMessageW(windowOf(list_), LB_SETCURSEL, static_cast<WPARAM>(index), 0); }

    test::TempFolder folder_;
    std::wstring before_;
    HWND window_ = nullptr;
    std::unique_ptr<Control> parent_;
    FolderList* list_ = nullptr;
};

int depthOf(const std::string& path)
{
    int separators = 0;
    for (char c : path)
        separators += c == '\\';
    return separators; // "C:\a\b" has two folders below the root, and three entries
}

TEST_F(FolderListTest, ShowsTheChainThenTheSubfoldersAndEntersWhatIsOpened)
{
    ASSERT_FALSE(list_->listing());
    EXPECT_EQ(list_->directory(), folder_.path());
    const int chain = depthOf(folder_.path()) + 1;
    EXPECT_EQ(count(), chain + 2); // alpha, beta
    EXPECT_EQ(selected(), chain - 1) << "the folder itself is the current entry";

    int changes = 0;
    list_->setOnChange([&] { ++changes; });
    // A double-click on "alpha", as the system tells the parent.
    select(chain);
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(windowOf(list_)));
    EXPECT_EQ(list_->directory(), folder_.path() + "\\alpha");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(count(), chain + 2); // one more in the chain, one subfolder
    ASSERT_TRUE(list_->takeListing());
    EXPECT_FALSE(list_->takeListing());

    // Enter on the entry above climbs back.
    select(chain - 1);
    SendMessageW(windowOf(list_), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(list_->directory(), folder_.path());
    EXPECT_EQ(changes, 2);
    list_->setDirectory(folder_.path());
    EXPECT_EQ(changes, 2) << "the folder shown is no change";
    std::string upper = folder_.path();
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    list_->setDirectory(upper);
    EXPECT_EQ(changes, 2) << "nor is it in other letter case";
    EXPECT_TRUE(list_->chosen());
}

TEST_F(FolderListTest, EachEntryIsDrawnWithItsFolderPicture)
{
    list_->setBounds({0, 0, 200, 200});
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 200, 200};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    // The list box asks its parent to draw each entry; the parent passes it on.
    SendMessageW(windowOf(list_), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    int pictured = 0;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            pictured += GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_GT(pictured, 20) << "no folder picture beside the root";
}

TEST_F(FolderListTest, AFolderThatCannotBeEnteredThrowsAndLeavesTheList)
{
    int changes = 0;
    list_->setOnChange([&] { ++changes; });
    EXPECT_THROW(list_->setDirectory(folder_.path() + "\\gone"), IoError);
    EXPECT_EQ(list_->directory(), folder_.path());
    list_->setDirectoryOf(folder_.write("beta\\list.csv", "x"));
    EXPECT_EQ(list_->directory(), folder_.path() + "\\beta");
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace tandrel
