#include "platform/shortcut.h"

#include "core/error.h"
#include "platform/win32/control_native.h"
#include "platform/win32/message_window.h"

#include <commctrl.h>

#include <list>
#include <string_view>

namespace tandrel {

namespace {
constexpr UINT runMessage = WM_USER + 2;
constexpr UINT_PTR endWatch = 0x7a6f;

struct Shortcut {
    HWND window;
    UINT key;
    bool shift;
    bool control;
    bool alt;
    std::function<void()> handler;
};

// The thread's shortcuts, looked at before each key press is dispatched, whatever loop runs.
struct Shortcuts {
    std::list<Shortcut> list;
    HHOOK hook = nullptr;
    // A match runs from the queue, not inside the hook: a handler may open a modal window.
    MessageWindow runner{[this](UINT message, WPARAM wParam, LPARAM) {
        if (message != runMessage)
            return;
        for (const Shortcut& shortcut : list)
            if (&shortcut == reinterpret_cast<const Shortcut*>(wParam)) {
                const auto handler = shortcut.handler; // the handler may end the window
                handler();
                return;
            }
    }};
};

Shortcuts& shortcuts()
{
    thread_local Shortcuts instance;
    return instance;
}

LRESULT CALLBACK keyHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE
        && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) && message->hwnd) {
        HWND root = GetAncestor(message->hwnd, GA_ROOT);
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool control = GetKeyState(VK_CONTROL) < 0;
        const bool alt = GetKeyState(VK_MENU) < 0;
        for (const Shortcut& shortcut : shortcuts().list) {
            if (shortcut.window == root && shortcut.key == message->wParam && shortcut.shift == shift
                && shortcut.control == control && shortcut.alt == alt) {
                PostMessageW(shortcuts().runner.handle(), runMessage, reinterpret_cast<WPARAM>(&shortcut), 0);
                message->message = WM_NULL; // taken: the focused control never sees it
                break;
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The window's end takes its shortcuts with it.
LRESULT CALLBACK watchEnd(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, watchEnd, endWatch);
        shortcuts().list.remove_if([window](const Shortcut& shortcut) { return shortcut.window == window; });
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

UINT keyOf(std::string_view name)
{
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return static_cast<UINT>(name[0]);
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9')
                return 0;
            number = number * 10 + (c - '0');
        }
        return number >= 1 && number <= 24 ? static_cast<UINT>(VK_F1 + number - 1) : 0;
    }
    struct Named {
        std::string_view name;
        UINT key;
    };
    static constexpr Named named[] = {{"Esc", VK_ESCAPE}, {"Enter", VK_RETURN}, {"Return", VK_RETURN},
                                      {"Del", VK_DELETE}, {"Ins", VK_INSERT},   {"Home", VK_HOME},
                                      {"End", VK_END},    {"Tab", VK_TAB},      {"Space", VK_SPACE}};
    for (const Named& entry : named)
        if (entry.name == name)
            return entry.key;
    return 0;
}
} // namespace

std::string addShortcut(Control& window, const std::string& keys, std::function<void()> handler)
{
    Shortcut shortcut{GetAncestor(windowOf(&window), GA_ROOT), 0, false, false, false, std::move(handler)};
    std::string_view rest = keys;
    for (;;) {
        const auto plus = rest.find('+');
        if (plus == std::string_view::npos || plus + 1 == rest.size())
            break;
        const std::string_view modifier = rest.substr(0, plus);
        if (modifier == "Ctrl")
            shortcut.control = true;
        else if (modifier == "Shift")
            shortcut.shift = true;
        else if (modifier == "Alt")
            shortcut.alt = true;
        else
            throw Error("Unknown key in shortcut " + keys);
        rest.remove_prefix(plus + 1);
    }
    shortcut.key = keyOf(rest);
    if (!shortcut.key || !shortcut.window)
        throw Error("Unknown key in shortcut " + keys);

    Shortcuts& all = shortcuts();
    if (!all.hook)
        all.hook = SetWindowsHookExW(WH_GETMESSAGE, keyHook, nullptr, GetCurrentThreadId());
    SetWindowSubclass(shortcut.window, watchEnd, endWatch, 0);
    all.list.push_back(std::move(shortcut));
    // Windows writes them as the portable form does.
    return keys;
}

} // namespace tandrel
