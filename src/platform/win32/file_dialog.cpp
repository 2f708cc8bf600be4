#include "platform/win32/file_dialog.h"

#include "core/error.h"
#include "core/wide_text.h"
#include "platform/error_report.h"
#include "platform/win32/control_native.h"

#include <commdlg.h>

namespace tandrel {

namespace {
// The path of the selection, or of the folder the dialog shows when none is selected.
std::string dialogPath(HWND dialog, UINT request)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const LRESULT length = SendMessageW(dialog, request, static_cast<WPARAM>(path.size()),
                                            reinterpret_cast<LPARAM>(path.data()));
        if (length <= 0)
            return {};
        if (static_cast<size_t>(length) <= path.size()) {
            path.resize(static_cast<size_t>(length) - 1); // the count includes the null
            return fromWide(path);
        }
        path.resize(static_cast<size_t>(length));
    }
}

UINT_PTR CALLBACK hookProc(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    // The hook's own dialog is an empty child of the system's, whose events it is told.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hook, GWLP_USERDATA,
                          static_cast<LONG_PTR>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData));
        return 0;
    }
    const auto* options = reinterpret_cast<const FileDialogOptions*>(GetWindowLongPtrW(hook, GWLP_USERDATA));
    if (!options)
        return 0;
    HWND dialog = GetParent(hook);
    if (message == WM_NOTIFY) {
        const auto* notice = reinterpret_cast<const OFNOTIFYW*>(lParam);
        switch (notice->hdr.code) {
        case CDN_INITDONE:
            guarded([&] {
                if (options->onShow) {
                    RECT bounds;
                    GetWindowRect(dialog, &bounds);
                    options->onShow(toRect(bounds));
                }
                if (options->onReady)
                    options->onReady(dialog);
            });
            break;
        case CDN_SELCHANGE:
            guarded([&] {
                if (options->onSelectionChange)
                    options->onSelectionChange(dialogPath(dialog, CDM_GETFILEPATH));
            });
            break;
        default: break;
        }
    } else if (message == WM_DESTROY) {
        SetWindowLongPtrW(hook, GWLP_USERDATA, 0);
        guarded([&] {
            if (options->onClose)
                options->onClose();
        });
    }
    return 0;
}
} // namespace

std::optional<FileDialogChoice> runFileDialog(HWND owner, const FileDialogOptions& options)
{
    // "Description\0mask\0" for each type, and a second null at the end.
    std::wstring filter;
    for (const auto& [description, mask] : options.filters) {
        filter += toWide(description);
        filter += L'\0';
        filter += toWide(mask);
        filter += L'\0';
    }
    filter += L'\0';
    const std::wstring title = toWide(options.title);
    const std::wstring folder = toWide(options.folder);
    const std::wstring extension = toWide(options.defaultExtension);
    // Room for a long path; the name proposed is its start.
    std::wstring file = toWide(options.fileName);
    file.resize(32768, L'\0');

    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.lpstrFilter = options.filters.empty() ? nullptr : filter.c_str();
    request.nFilterIndex = static_cast<DWORD>(options.filterIndex + 1);
    request.lpstrFile = file.data();
    request.nMaxFile = static_cast<DWORD>(file.size());
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.lpstrTitle = title.empty() ? nullptr : title.c_str();
    request.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    request.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR
        | OFN_PATHMUSTEXIST | (options.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    request.lpfnHook = hookProc;
    request.lCustData = reinterpret_cast<LPARAM>(&options);

    const BOOL chosen = options.save ? GetSaveFileNameW(&request) : GetOpenFileNameW(&request);
    if (!chosen) {
        if (const DWORD failure = CommDlgExtendedError())
            throw Error("The file dialog could not be shown (error " + std::to_string(failure) + ")");
        return std::nullopt;
    }
    file.resize(wcslen(file.c_str()));
    return FileDialogChoice{fromWide(file), static_cast<int>(request.nFilterIndex) - 1};
}

} // namespace tandrel
