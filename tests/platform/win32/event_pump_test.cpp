/*
 * Runs the thread's message loop with real windows, posted messages and a timer. The windows share
 * one class whose procedure counts WM_APP in a static counter, so a test that reads the count sets
 * it to zero first. processMessages handles what already waits and returns, while EventWait::run
 * goes on handling messages until wake is called, by a handler or by another thread.
 */
#include "platform/event_pump.h"
#include "platform/shortcut.h"
#include "platform/string_grid.h"
#include "platform/timer.h"
#include "platform/win32/control_native.h"

#include <gtest/gtest.h>

#include <thread>

#include <windows.h>

namespace tandrel {
namespace {

// Counts the messages of its own kind that reach it.
struct Counter {
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP)
            ++count;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static inline int count = 0;
};

HWND makeWindow()
{
    // Registered on the first call only: a second RegisterClassW with the same name would fail and
    // return 0.
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Counter::proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PumpTest";
        return RegisterClassW(&windowClass);
    }();
    EXPECT_NE(registered, 0);
    return CreateWindowExW(0, L"PumpTest", L"pump", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(EventPump, ProcessMessagesHandlesWhatWaitsAndLeavesAQuitForItsLoop)
{
    HWND window = makeWindow();
    Counter::count = 0;
    PostMessageW(window, WM_APP, 0, 0);
    PostMessageW(window, WM_APP, 0, 0);
    processMessages();
    EXPECT_EQ(Counter::count, 2);

    // The exit code travels as the wParam of WM_QUIT. If processMessages swallowed that message,
    // the outer loop would never learn that it should end, so the test expects to find the 3 still
    // in the queue.
    PostQuitMessage(3);
    PostMessageW(window, WM_APP, 0, 0);
    processMessages();
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    DestroyWindow(window);
}

TEST(EventPump, AWaitEndsWhenWokenFromAnotherThreadOrBeforeItRuns)
{
    HWND window = makeWindow();
    Counter::count = 0;
    EventWait wait;
    PostMessageW(window, WM_APP, 0, 0);
    // This wake may land before or during run, and either order must end the wait. The early wait
    // below fixes the order to wake first.
    std::thread waker([&] { wait.wake(); });
    wait.run();
    waker.join();

    EventWait early;
    PostMessageW(window, WM_APP, 0, 0);
    early.wake();
    early.run();
    // The waiting messages were handled before the early wake's run returned.
    EXPECT_EQ(Counter::count, 2);
    DestroyWindow(window);
}

TEST(Timer, TicksWhileActiveAndStopsWhenStopped)
{
    Timer timer;
    EXPECT_FALSE(timer.isActive());
    timer.setInterval(5);
    EXPECT_EQ(timer.interval(), 5);
    EventWait wait;
    int ticks = 0;
    timer.setOnTimer([&] {
        // Stopping before waking means the timer is already inactive when run returns, and no
        // fourth tick can be counted.
        if (++ticks == 3) {
            timer.stop();
            wait.wake();
        }
    });
    timer.start();
    EXPECT_TRUE(timer.isActive());
    wait.run();
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.isActive());
}

void setKeys(std::initializer_list<int> down)
{
    // The high bit, 0x80, marks a key as down. Keys not listed become up, so an empty list
    // releases them all. The state set is the calling thread's, the same thread that handles the
    // messages.
    BYTE state[256] = {};
    for (int key : down)
        state[key] = 0x80;
    SetKeyboardState(state);
}

TEST(Shortcut, RunsItsHandlerForKeysToAnyControlOfItsWindowOnly)
{
    HWND window = makeWindow();
    HWND other = makeWindow();
    std::unique_ptr<Control> parent = controlFor(window);
    auto* grid = new StringGrid(parent.get());
    grid->setRowCount(5);
    grid->setFocus();
    int saves = 0;
    int ups = 0;
    EXPECT_EQ(addShortcut(*parent, "Ctrl+S", [&] { ++saves; }), "Ctrl+S");
    addShortcut(*parent, "Shift+F3", [&] { ++ups; });
    EXPECT_THROW(addShortcut(*parent, "Hyper+S", [] {}), std::exception);

    // A posted WM_KEYDOWN carries only its own key, so the modifiers must stay held until
    // processMessages has handled it. They are released afterwards so that the next press starts
    // clean.
    const auto press = [](HWND target, WPARAM key, std::initializer_list<int> held) {
        setKeys(held);
        PostMessageW(target, WM_KEYDOWN, key, 0);
        processMessages();
        setKeys({});
    };
    press(windowOf(grid), 'S', {VK_CONTROL});
    press(windowOf(grid), 'S', {}); // without Ctrl it is no shortcut
    press(window, VK_F3, {VK_SHIFT});
    press(windowOf(grid), VK_F3, {}); // nor F3 alone
    press(other, 'S', {VK_CONTROL}); // another window's keys are its own
    processMessages();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(ups, 1);
    DestroyWindow(window);
    DestroyWindow(other);
}

} // namespace
} // namespace tandrel
