#include "core/detached_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tandrel {
namespace {

// Threads started one after another, each right after the last one ended, as a reading
// starts its workers: every one must run. The bound only turns a lost thread into a
// failure instead of a test that never ends.
TEST(DetachedThread, EveryThreadStartedRuns)
{
    struct Runs {
        std::mutex mutex;
        std::condition_variable ran;
        int count = 0;
    };
    // Shared, so that a thread that comes late finds it alive.
    const auto runs = std::make_shared<Runs>();
    for (int i = 1; i <= 2000; ++i) {
        startDetachedThread([runs] {
            const std::lock_guard lock(runs->mutex);
            ++runs->count;
            runs->ran.notify_one();
        });
        std::unique_lock lock(runs->mutex);
        ASSERT_TRUE(runs->ran.wait_for(lock, std::chrono::minutes(1), [&] { return runs->count == i; }))
            << "thread " << i << " never ran";
    }
}

} // namespace
} // namespace tandrel
