#include "platform/background_task.h"
#include "platform/event_pump.h"
#include "platform/gui_thread.h"

#include <gtest/gtest.h>

#include <thread>

#include <windows.h>

namespace tandrel {
namespace {

TEST(GuiThread, APostFromAnotherThreadRunsOnTheWindowsThreadInItsLoop)
{
    const DWORD guiThread = GetCurrentThreadId();
    DWORD ranOn = 0;
    EventWait wait;
    std::thread([&] {
        postToGuiThread([&] {
            ranOn = GetCurrentThreadId();
            wait.wake();
        });
    }).join();
    EXPECT_EQ(ranOn, 0u) << "run before the loop turned";
    wait.run();
    EXPECT_EQ(ranOn, guiThread);
}

TEST(GuiThread, ABackgroundTaskHandsALateOutcomeBackAndDropsASupersededOne)
{
    BackgroundTask<int> task;
    EventWait wait;
    std::mutex gate;
    std::unique_lock held(gate);
    // Held at the gate past the patience: the outcome comes later, from the loop.
    const auto slow = [&gate](int value) {
        return [&gate, value] {
            const std::lock_guard pass(gate);
            return value;
        };
    };
    std::vector<int> delivered;
    const auto done = [&](std::optional<int> value, std::exception_ptr) {
        delivered.push_back(value.value_or(-1));
        wait.wake();
    };
    EXPECT_FALSE(task.start(slow(1), done, std::chrono::milliseconds(0)));
    EXPECT_FALSE(task.start(slow(2), done, std::chrono::milliseconds(0))); // supersedes the first
    EXPECT_TRUE(task.pending());
    held.unlock();
    wait.run();
    processMessages();
    EXPECT_EQ(delivered, std::vector<int>{2});
    EXPECT_FALSE(task.pending());
    // One that ends within its patience gives its value at once.
    EXPECT_EQ(task.start([] { return 3; }, done, waitForEver), 3);
}

} // namespace
} // namespace tandrel
