/*
 * Makes a system combo box and drives it by window messages, converting texts to wide characters
 * and back on the way. The box sends its notifications to its parent window, whose subclass in
 * control.cpp passes them to reflected(), and that calls chosen or edited if set. Positions count
 * from 0, and -1 stands for no selection.
 */
#include "platform/win32/combo_box.h"

#include "core/error.h"
#include "core/wide_text.h"
#include "platform/error_report.h"

#include <commctrl.h>

namespace tandrel {

namespace {
HWND makeCombo(Control* parent, bool editable)
{
    HWND parentWindow = windowOf(parent);
    // Windows refuses a WS_CHILD window that has no parent, so a box without one is made as a
    // popup.
    const DWORD style = (parentWindow ? WS_CHILD | WS_VISIBLE : WS_POPUP) | WS_TABSTOP | WS_VSCROLL
        | (editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
    // The height is the drop-down's; the box itself is as high as its font makes it.
    HWND window = CreateWindowExW(0, WC_COMBOBOXW, L"", style, 0, 0, 100, 200, parentWindow, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw Error("The box's window could not be made");
    return window;
}
} // namespace

ComboNative::ComboNative(Control* parent, bool editable, int visibleItems)
    : Native(makeCombo(parent, editable))
{
    // The window text is the box's content here; setAccessibleName would otherwise write the name
    // over it.
    textIsName = false;
    SendMessageW(window, CB_SETMINVISIBLE, static_cast<WPARAM>(visibleItems), 0);
}

bool ComboNative::reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message != WM_COMMAND)
        return false;
    result = 0;
    switch (HIWORD(wParam)) {
    // Unlike CBN_SELCHANGE, this also comes when the user picks the entry already selected.
    case CBN_SELENDOK:
        if (chosen)
            guarded([&] { chosen(current()); });
        return true;
    case CBN_EDITCHANGE:
        if (edited)
            guarded([&] { edited(); });
        return true;
    default: return false;
    }
}

void ComboNative::clear()
{
    SendMessageW(window, CB_RESETCONTENT, 0, 0);
}

void ComboNative::add(const std::string& text)
{
    // CB_INSERTSTRING takes -1 as the end of the list.
    insert(-1, text);
}

void ComboNative::insert(int index, const std::string& text)
{
    const std::wstring wide = toWide(text);
    SendMessageW(window, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.c_str()));
}

void ComboNative::remove(int index)
{
    SendMessageW(window, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

int ComboNative::count() const
{
    return static_cast<int>(SendMessageW(window, CB_GETCOUNT, 0, 0));
}

int ComboNative::current() const
{
    return static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0));
}

void ComboNative::setCurrent(int index)
{
    SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string ComboNative::text() const
{
    std::wstring wide(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The length asked for first may be too high, so the number of characters copied decides:
    // "abc" gets a buffer of 4 with its terminator and is cut to 3.
    wide.resize(static_cast<size_t>(GetWindowTextW(window, wide.data(), static_cast<int>(wide.size()))));
    return fromWide(wide);
}

std::string ComboNative::itemText(int index) const
{
    const LRESULT length = SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // An index outside the list gives CB_ERR, which is -1, and so an empty text.
    if (length < 0)
        return {};
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(static_cast<size_t>(length));
    return fromWide(wide);
}

} // namespace tandrel
