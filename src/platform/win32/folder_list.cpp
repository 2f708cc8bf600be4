#include "platform/folder_list.h"

#include "core/error.h"
#include "core/file_enumerator.h"
#include "core/volumes.h"
#include "core/wide_text.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/win32/control_native.h"
#include "platform/win32/folder_list_followers.h"
#include "platform/win32/pictures.h"
#include "platform/win32/same_path.h"

#include <commctrl.h>

#include <utility>

namespace tandrel {

namespace {
constexpr int itemHeight = 16;
constexpr int indentPerLevel = 8;
constexpr UINT_PTR keyWatch = 0x7a71;

struct Entry {
    std::string text;
    std::string path;
    int depth = 0;
    bool open = false; // the folder shown or one above it
};

// A folder listed with its visible subfolders sorted; nothing for one only checked.
struct Listed {
    std::string folder;
    std::optional<std::vector<fs::DirEntry>> entries;
    std::vector<std::string> subfolders;
};

Listed listedFolder(const FolderSource& source, const std::string& folder, bool listIt)
{
    Listed listed;
    if (!listIt) {
        source.check(folder);
        return listed;
    }
    listed.entries = source.list(folder);
    listed.subfolders = visibleFolderNames(*listed.entries);
    return listed;
}

HWND makeList(Control* parent)
{
    HWND parentWindow = windowOf(parent);
    const DWORD style = (parentWindow ? WS_CHILD | WS_VISIBLE : WS_POPUP) | WS_TABSTOP | WS_VSCROLL
        | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
    HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTBOXW, L"", style, 0, 0, 100, 100, parentWindow,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw Error("The folder list's window could not be made");
    SendMessageW(window, LB_SETITEMHEIGHT, 0, itemHeight);
    return window;
}

struct FolderNative : Control::Native {
    explicit FolderNative(Control* parent);
    ~FolderNative() override
    {
        DeleteObject(openPicture);
        DeleteObject(closedPicture);
    }
    bool reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    void choose(const std::string& path, bool fileStandsForItsFolder);
    void enter(Listed listed);
    void failedLater(std::exception_ptr error);
    void fill(const std::vector<std::string>& subfolders);
    void enterItem(int index);
    void draw(const DRAWITEMSTRUCT& item) const;

    std::vector<Entry> entries;
    std::string directory;
    int folderRow = 0; // the entry of directory itself
    std::optional<std::vector<fs::DirEntry>> listing;
    bool subfoldersShown = false; // not while the start folder is still being listed
    bool chosen = false;
    BackgroundTask<Listed> task;
    std::function<void()> changed;
    std::function<void()> choiceFailed;
    // The drive box that shows the list's drive, told before the window's handler.
    std::vector<std::function<void()>> followers;
    void tellFollowers() const
    {
        for (const auto& follower : followers)
            follower();
    }
    HBITMAP openPicture = pictureBitmap(programPicture("folder_open"));
    HBITMAP closedPicture = pictureBitmap(programPicture("folder_closed"));
};

// Enter on an entry enters it; the list box itself only moves the selection.
LRESULT CALLBACK watchKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_GETDLGCODE && lParam && reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN)
        return DLGC_WANTMESSAGE | DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        auto* native = reinterpret_cast<FolderNative*>(data);
        native->enterItem(static_cast<int>(SendMessageW(window, LB_GETCURSEL, 0, 0)));
        return 0;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, watchKeys, keyWatch);
    return DefSubclassProc(window, message, wParam, lParam);
}

FolderNative::FolderNative(Control* parent) : Native(makeList(parent))
{
    textIsName = false;
    SetWindowSubclass(window, watchKeys, keyWatch, reinterpret_cast<DWORD_PTR>(this));
    directory = fs::normalFolder(fs::currentFolder());
    fill({});
    Volumes::system().enter(directory);
    const std::string start = directory;
    const auto show = [this](Listed listed) {
        listed.folder = directory;
        enter(std::move(listed));
    };
    try {
        auto listed =
            task.start([source = folderSource(), start] { return listedFolder(source, start, true); },
                       [show](std::optional<Listed> later, std::exception_ptr) {
                           if (later)
                               guarded([&] { show(std::move(*later)); });
                       },
                       listingPatience());
        if (listed)
            show(std::move(*listed));
    } catch (const Error&) {
        // A start folder that cannot be listed still shows its ancestors to climb out by.
    }
}

bool FolderNative::reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) {
        enterItem(static_cast<int>(SendMessageW(window, LB_GETCURSEL, 0, 0)));
        return true;
    }
    if (message == WM_DRAWITEM) {
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    return false;
}

void FolderNative::choose(const std::string& path, bool fileStandsForItsFolder)
{
    if (path.empty())
        return;
    chosen = true;
    const std::string target = fs::normalFolder(path);
    const std::string folderOfFile = fileStandsForItsFolder ? fs::folderOf(target) : std::string();
    // The folder shown is checked, as entering it would be, but not listed again once its
    // subfolders are shown. Whether a path names a file is asked there too: a stat may block.
    auto listed = task.start(
        [source = folderSource(), path, target, folderOfFile, shown = directory, whole = subfoldersShown] {
            std::string folder = target;
            if (!folderOfFile.empty()) {
                const auto status = source.status(path);
                if (status && !status->isDirectory)
                    folder = folderOfFile;
            }
            Listed found = listedFolder(source, folder, !samePath(folder, shown) || !whole);
            found.folder = folder;
            return found;
        },
        [this](std::optional<Listed> later, std::exception_ptr error) {
            if (error)
                failedLater(error);
            else
                guarded([&] { enter(std::move(*later)); });
        },
        listingPatience());
    if (listed)
        enter(std::move(*listed));
}

void FolderNative::enter(Listed listed)
{
    if (!listed.entries)
        return;
    // "C:\Tools" and "c:\tools" are one folder on Windows: entering it again is no change.
    const bool another = !samePath(listed.folder, directory);
    directory = std::move(listed.folder);
    listing = std::move(listed.entries);
    fill(listed.subfolders);
    subfoldersShown = true;
    if (!another)
        return;
    Volumes::system().enter(directory);
    tellFollowers();
    if (changed)
        changed();
}

void FolderNative::failedLater(std::exception_ptr error)
{
    guarded([&] { std::rethrow_exception(error); });
    SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(folderRow), 0);
    tellFollowers();
    if (choiceFailed)
        choiceFailed();
}

void FolderNative::fill(const std::vector<std::string>& subfolders)
{
    entries.clear();
    // The root shows itself ("C:\"); each folder below it, its own name.
    const std::vector<std::string> chain = fs::folderChain(directory);
    for (std::size_t i = 0; i < chain.size(); ++i)
        entries.push_back(
            {i == 0 ? chain[i] : fs::lastComponent(chain[i]), chain[i], static_cast<int>(i), true});
    const int depth = static_cast<int>(chain.size()) - 1;
    folderRow = static_cast<int>(entries.size()) - 1;
    for (const auto& name : subfolders)
        entries.push_back({name, fs::joinPath(directory, name), depth + 1, false});

    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    SendMessageW(window, LB_RESETCONTENT, 0, 0);
    // The entries themselves are drawn from entries; the box keeps only their count.
    SendMessageW(window, LB_INITSTORAGE, entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
        SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));
    SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(folderRow), 0);
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
}

void FolderNative::enterItem(int index)
{
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    const std::string path = entries[static_cast<std::size_t>(index)].path;
    // Called from the system's dispatch: no error may cross it. A folder that could not be
    // entered must not stay highlighted as if it were the one shown.
    if (!guarded([&] { choose(path, false); }))
        SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(folderRow), 0);
}

void FolderNative::draw(const DRAWITEMSTRUCT& item) const
{
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= entries.size())
        return;
    const Entry& entry = entries[item.itemID];
    HDC dc = item.hDC;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int left = item.rcItem.left + entry.depth * indentPerLevel;
    if (HBITMAP picture = entry.open ? openPicture : closedPicture) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, picture);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, left, item.rcItem.top, 16, 16, memory, 0, 0, 16, 16, blend);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    const std::wstring text = toWide(entry.text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT textRect = item.rcItem;
    textRect.left = left + 16 + 3;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &textRect);
}

FolderNative& folderNative(const FolderList& list)
{
    return static_cast<FolderNative&>(list.native());
}
} // namespace

FolderList::FolderList(Control* parent) : Control(std::make_unique<FolderNative>(parent), parent) {}

const std::string& FolderList::directory() const
{
    return folderNative(*this).directory;
}

void FolderList::setDirectory(const std::string& folder)
{
    folderNative(*this).choose(folder, false);
}

void FolderList::setDirectoryOf(const std::string& path)
{
    folderNative(*this).choose(path, true);
}

bool FolderList::listing() const
{
    return folderNative(*this).task.pending();
}

bool FolderList::chosen() const
{
    return folderNative(*this).chosen;
}

std::optional<std::vector<fs::DirEntry>> FolderList::takeListing()
{
    return std::exchange(folderNative(*this).listing, std::nullopt);
}

void FolderList::setOnChange(std::function<void()> handler)
{
    folderNative(*this).changed = std::move(handler);
}

void followFolderList(FolderList& list, std::function<void()> follower)
{
    folderNative(list).followers.push_back(std::move(follower));
}

void FolderList::setOnChoiceFailed(std::function<void()> handler)
{
    folderNative(*this).choiceFailed = std::move(handler);
}

} // namespace tandrel
