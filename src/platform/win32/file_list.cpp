#include "platform/file_list.h"

#include "core/error.h"
#include "core/file_enumerator.h"
#include "core/volumes.h"
#include "core/wide_text.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/win32/control_native.h"
#include "platform/win32/same_path.h"

#include <commctrl.h>

namespace tandrel {

namespace {
HWND makeList(Control* parent)
{
    HWND parentWindow = windowOf(parent);
    // The names stay in the control's vector; the box holds their count alone, so a re-read of
    // ten thousand files adds no string to it.
    const DWORD style = (parentWindow ? WS_CHILD | WS_VISIBLE : WS_POPUP) | WS_VSCROLL | LBS_NOTIFY
        | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOINTEGRALHEIGHT;
    HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTBOXW, L"", style, 0, 0, 100, 100, parentWindow,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw Error("The file list's window could not be made");
    SendMessageW(window, LB_SETITEMHEIGHT, 0, 16);
    return window;
}

struct Request {
    std::string folder;
    std::string mask;
};

struct FileNative : Control::Native {
    explicit FileNative(Control* parent)
        : Native(makeList(parent)), directory(fs::normalFolder(fs::currentFolder())), mask(defaultModuleMask)
    {
        textIsName = false;
    }

    bool reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        result = 0;
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) {
            if (changed)
                guarded(changed);
            return true;
        }
        if (message == WM_DRAWITEM) {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.itemID < names.size()) {
                const bool selected = (item.itemState & ODS_SELECTED) != 0;
                FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
                SetBkMode(item.hDC, TRANSPARENT);
                SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                const std::wstring text = toWide(names[item.itemID]);
                RECT textRect = item.rcItem;
                textRect.left += 2;
                DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &textRect,
                          DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
            result = TRUE;
            return true;
        }
        return false;
    }

    bool reading() const { return task.pending(); }
    const std::string& wantedFolder() const { return reading() ? pending.folder : directory; }
    const std::string& wantedMask() const { return reading() ? pending.mask : mask; }

    void read(const std::string& folder, const std::string& readMask)
    {
        // Copies: the request outlives a superseding one that changes pending.
        const Request request{folder, readMask};
        auto found = task.start(
            [source = folderSource(), request] {
                return matchingFileNames(source.list(request.folder), request.mask);
            },
            [this, request](std::optional<std::vector<std::string>> later, std::exception_ptr error) {
                if (!error) {
                    guarded([&] { showNames(request.folder, request.mask, std::move(*later)); });
                    return;
                }
                guarded([&] { std::rethrow_exception(error); });
                if (readFailed)
                    readFailed();
            },
            listingPatience());
        if (found)
            showNames(folder, readMask, std::move(*found));
        else
            pending = request;
    }

    void showNames(const std::string& folder, const std::string& shownMask, std::vector<std::string> found)
    {
        directory = folder;
        mask = shownMask;
        names = std::move(found);
        SendMessageW(window, LB_SETCOUNT, names.size(), 0);
        InvalidateRect(window, nullptr, TRUE);
        if (changed)
            changed();
    }

    std::string directory;
    std::string mask;
    std::vector<std::string> names;
    Request pending;
    BackgroundTask<std::vector<std::string>> task;
    std::function<void()> changed;
    std::function<void()> readFailed;
};

FileNative& fileNative(const FileList& list)
{
    return static_cast<FileNative&>(list.native());
}
} // namespace

FileList::FileList(Control* parent) : Control(std::make_unique<FileNative>(parent), parent) {}

const std::string& FileList::directory() const
{
    return fileNative(*this).directory;
}

const std::string& FileList::mask() const
{
    return fileNative(*this).mask;
}

int FileList::count() const
{
    return static_cast<int>(fileNative(*this).names.size());
}

const std::string& FileList::item(int k) const
{
    if (k < 0 || k >= count())
        throw Error("List index out of bounds (" + std::to_string(k) + ")");
    return fileNative(*this).names[static_cast<std::size_t>(k)];
}

void FileList::setMask(const std::string& mask)
{
    FileNative& list = fileNative(*this);
    if (mask != list.mask || list.reading())
        list.read(list.wantedFolder(), mask);
}

void FileList::setMaskForNextRead(const std::string& mask)
{
    fileNative(*this).mask = mask;
}

void FileList::setDrive(const std::string& root)
{
    FileNative& list = fileNative(*this);
    if (!samePath(root, Volumes::system().volumeOf(list.wantedFolder())))
        list.read(Volumes::system().currentFolder(root), list.wantedMask());
}

void FileList::applyFilePath(const std::string& folder)
{
    FileNative& list = fileNative(*this);
    const std::string target = fs::normalFolder(folder);
    if (!samePath(target, list.wantedFolder()))
        list.read(target, list.wantedMask());
}

void FileList::applyListing(const std::string& folder, std::vector<fs::DirEntry> entries)
{
    FileNative& list = fileNative(*this);
    const std::string mask = list.wantedMask();
    list.task.drop();
    list.showNames(folder, mask, matchingFileNames(std::move(entries), mask));
}

void FileList::reread()
{
    FileNative& list = fileNative(*this);
    list.read(list.wantedFolder(), list.wantedMask());
}

bool FileList::reading() const
{
    return fileNative(*this).reading();
}

void FileList::setOnChange(std::function<void()> handler)
{
    fileNative(*this).changed = std::move(handler);
}

void FileList::setOnReadFailed(std::function<void()> handler)
{
    fileNative(*this).readFailed = std::move(handler);
}

} // namespace tandrel
