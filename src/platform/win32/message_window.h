// A message-only window: never shown, it takes the timer's ticks, a wake from another thread
// and the shortcuts' runs, on the thread that made it, in whatever message loop is running.
#pragma once

#include <functional>

#include <windows.h>

namespace tandrel {

class MessageWindow {
public:
    // handler gets every message sent or posted to the window; what it throws is reported.
    explicit MessageWindow(std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> handler);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND handle() const { return window_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    std::function<void(UINT, WPARAM, LPARAM)> handler_;
};

} // namespace tandrel
