#include "core/read_ahead.h"
#include "support/expect_error.h"

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace tandrel {
namespace {

using namespace std::chrono_literals;

// A clock each thread moves by itself: a read costs what the test says it does, however
// long a loaded machine (a sanitizer, an emulator) stretches it.
struct ReadCost {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ReadCost>;
    static constexpr bool is_steady = true;
    static time_point now() { return time_point(spent); }
    static void spend(duration d) { spent += d; }
    static inline thread_local duration spent{};
};

std::vector<std::string> numbered(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("/f/" + std::to_string(i));
    return paths;
}

#ifdef _WIN32
std::size_t threadsOfProcess()
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    std::size_t count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == ::GetCurrentProcessId();
    ::CloseHandle(snapshot);
    return count;
}
#else
// The kernel's own count: a listing of /proc/self/task can miss an entry while another
// thread ends.
std::size_t threadsOfProcess()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Threads:"))
            return std::stoul(line.substr(8));
    return 0;
}
#endif

// Detached workers end on their own once their reads return: waits until the count is
// back, failing rather than hanging when it never is.
bool threadsComeBackTo(std::size_t count)
{
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (threadsOfProcess() != count) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The count with nothing running, taken before any test. ThreadSanitizer's runtime starts a
// thread of its own along with the process's first thread, so one is made and joined first.
const std::size_t threadsOfIdleProcess = [] {
    std::thread([] {}).join();
    return threadsOfProcess();
}();

// The idle count, once the threads of earlier cases have ended.
std::size_t threadsAtRest()
{
    EXPECT_TRUE(threadsComeBackTo(threadsOfIdleProcess));
    return threadsOfIdleProcess;
}

// What the readers do, seen from the test: how many calls started, how many run at once,
// and a gate that holds them until the test opens it.
class Readers {
public:
    std::string read(const std::string& path)
    {
        std::unique_lock lock(mutex_);
        ++started_;
        ++reads_[path];
        maxRunning_ = std::max(maxRunning_, ++running_);
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --running_;
        return "text of " + path;
    }
    void open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Fails the test rather than hang when the readers never get there.
    bool waitForStarted(int n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return started_ >= n; });
    }
    int started()
    {
        const std::lock_guard lock(mutex_);
        return started_;
    }
    int maxRunning()
    {
        const std::lock_guard lock(mutex_);
        return maxRunning_;
    }
    std::map<std::string, int> reads()
    {
        const std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int started_ = 0;
    int running_ = 0;
    int maxRunning_ = 0;
    std::map<std::string, int> reads_;
};

TEST(ReadAhead, ResultsComeInTheListsOrderEachPathReadOnce)
{
    // Fixed pools, then the sizing by latency, with and without the caller's own reads.
    const ReadAheadLimits limits[] = {{1, 1},       {3, 4, 3}, {8, 32, 8},        {16, 8, 16},
                                      {4, 1000, 4}, {64, 128}, {64, 128, 1, true}};
    const auto paths = numbered(300);
    for (const auto& limit : limits) {
        std::mutex mutex;
        std::map<std::string, int> reads;
        // Uneven delays so that reads finish out of order.
        const auto read = [&](const std::string& path) {
            thread_local std::minstd_rand random(static_cast<std::minstd_rand::result_type>(
                std::hash<std::thread::id>{}(std::this_thread::get_id())));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
            const std::lock_guard lock(mutex);
            ++reads[path];
            return path.size() * 1000 + std::stoul(path.substr(3));
        };
        ReadAhead<std::size_t> ahead(paths, read, limit);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ASSERT_EQ(*ahead.upcoming(), paths[i]);
            ASSERT_EQ(ahead.next(), paths[i].size() * 1000 + i) << limit.threads << "/" << limit.window;
        }
        EXPECT_EQ(ahead.upcoming(), std::nullopt);
        EXPECT_EQ(ahead.position(), paths.size());
        EXPECT_THROW(ahead.next(), std::out_of_range);
        EXPECT_EQ(reads.size(), paths.size());
        for (const auto& [path, n] : reads)
            EXPECT_EQ(n, 1) << path;
    }
}

// Slow stretches widen the requests in flight up to the bound and no further; quick ones
// narrow them again, back to the caller's own thread where it may read. Results stay in
// order throughout.
TEST(ReadAhead, RequestsInFlightFollowWhatTheReadsCost)
{
    for (const bool callerReads : {false, true}) {
        std::mutex mutex;
        int running = 0;
        int maxRunning = 0;
        std::map<std::thread::id, int> threadsOfQuickTail;
        const auto paths = numbered(3000);
        const auto read = [&](const std::string& path) {
            const std::size_t index = std::stoul(path.substr(3));
            {
                const std::lock_guard lock(mutex);
                maxRunning = std::max(maxRunning, ++running);
                if (index >= 2000)
                    ++threadsOfQuickTail[std::this_thread::get_id()];
            }
            if (index < 300) {
                std::this_thread::sleep_for(3ms); // a share's round trip
                ReadCost::spend(3ms);
            }
            const std::lock_guard lock(mutex);
            --running;
            return index;
        };
        ReadAhead<std::size_t, ReadCost> ahead(paths, read, {24, 128, 1, callerReads});
        for (std::size_t i = 0; i < paths.size(); ++i)
            ASSERT_EQ(ahead.next(), i);
        const std::lock_guard lock(mutex);
        EXPECT_GT(maxRunning, 8) << callerReads;
        EXPECT_LE(maxRunning, 24 + int{callerReads}) << callerReads;
        EXPECT_EQ(ahead.inFlightAllowed(), 1u) << callerReads;
        // Narrowed, the tail is read one request at a time: by the caller itself, or by
        // one worker at a time and never by the caller.
        if (callerReads) {
            EXPECT_EQ(threadsOfQuickTail.size(), 1u);
            EXPECT_EQ(threadsOfQuickTail.begin()->first, std::this_thread::get_id());
        } else {
            EXPECT_EQ(threadsOfQuickTail.count(std::this_thread::get_id()), 0u);
        }
    }
}

TEST(ReadAhead, QuickReadsOfACallerThatMayWaitStartNoThread)
{
    const std::size_t before = threadsAtRest();
    std::set<std::thread::id> readers;
    ReadAhead<int, ReadCost> ahead(numbered(500),
                                   [&](const std::string&) {
                                       readers.insert(std::this_thread::get_id());
                                       return 0;
                                   },
                                   {64, 128, 1, true});
    for (int i = 0; i < 500; ++i)
        ahead.next();
    EXPECT_EQ(threadsOfProcess(), before);
    EXPECT_EQ(readers, std::set{std::this_thread::get_id()});
}

TEST(ReadAhead, TheSettingBoundsTheRequestsInFlight)
{
    const ReadAheadLimits defaults;
    struct Case {
        const char* setting;
        std::size_t threads;
    };
    for (const auto& [setting, threads] :
         {Case{nullptr, defaults.threads}, Case{"inline", 1}, Case{"16", 16}, Case{"300", 300},
          Case{"0", defaults.threads}, Case{"", defaults.threads}, Case{"8x", defaults.threads},
          Case{"-4", defaults.threads}}) {
        const ReadAheadLimits limits = readAheadLimits(true, setting);
        EXPECT_EQ(limits.threads, threads) << (setting ? setting : "(unset)");
        EXPECT_GE(limits.window, limits.threads);
        EXPECT_TRUE(limits.callerReads);
        EXPECT_EQ(limits.least, 1u);
    }
}

TEST(ReadAhead, NeverMoreThanTheWindowAheadOrTheThreadsInFlight)
{
    {
        // Nothing taken: the workers stop once the window is full.
        Readers readers;
        readers.open();
        ReadAhead<std::string> ahead(numbered(50), [&](const std::string& p) { return readers.read(p); },
                                     {8, 5, 8});
        ASSERT_TRUE(readers.waitForStarted(5));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(readers.started(), 5);
        // Each result taken makes room again, up to the window ahead of the caller.
        for (int taken = 1; taken <= 10; ++taken) {
            EXPECT_EQ(ahead.next(), "text of /f/" + std::to_string(taken - 1));
            std::this_thread::sleep_for(5ms);
            EXPECT_LE(readers.started(), taken + 5);
        }
    }
    {
        // Held readers: the threads are all in flight, and no more.
        Readers readers;
        ReadAhead<std::string> ahead(numbered(50), [&](const std::string& p) { return readers.read(p); },
                                     {3, 10, 3});
        ASSERT_TRUE(readers.waitForStarted(3));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(readers.maxRunning(), 3);
        readers.open();
        for (int i = 0; i < 50; ++i)
            ahead.next();
        EXPECT_EQ(readers.maxRunning(), 3);
    }
}

TEST(ReadAhead, CancelStartsNoFurtherReadAndDropsWhatWasInFlight)
{
    const std::size_t before = threadsAtRest();
    Readers readers;
    {
        ReadAhead<std::string> ahead(numbered(40), [&](const std::string& p) { return readers.read(p); },
                                     {4, 16, 4});
        EXPECT_EQ(threadsOfProcess(), before + 4);
        ASSERT_TRUE(readers.waitForStarted(4));
        ahead.cancel();
        readers.open(); // the four in flight come back after the cancel
    }
    ASSERT_TRUE(threadsComeBackTo(before));
    EXPECT_EQ(readers.started(), 4);
}

TEST(ReadAhead, StoppedPartWayItWaitsForItsReadersDestroyedItDoesNot)
{
    {
        // stop() is for a caller that may wait: once it returns no reader runs.
        const std::size_t before = threadsAtRest();
        Readers readers;
        std::atomic<bool> ended = false;
        std::thread opener;
        {
            ReadAhead<std::string> ahead(numbered(100),
                                         [&](const std::string& p) {
                                             auto text = readers.read(p);
                                             EXPECT_FALSE(ended); // no reader runs past the stop
                                             return text;
                                         },
                                         {8, 16, 8});
            ASSERT_TRUE(readers.waitForStarted(8));
            opener = std::thread([&] {
                std::this_thread::sleep_for(20ms);
                readers.open();
            });
            ahead.stop();
            ended = true;
            EXPECT_EQ(readers.started(), 8);
        }
        opener.join();
        EXPECT_TRUE(threadsComeBackTo(before));
    }
    {
        // Destroyed while every reader is held: it returns at once, the held reads keep
        // their threads, and once they come back those threads end without reading more.
        const std::size_t before = threadsAtRest();
        Readers readers;
        {
            ReadAhead<std::string> ahead(numbered(100), [&](const std::string& p) { return readers.read(p); },
                                         {8, 16, 8});
            ASSERT_TRUE(readers.waitForStarted(8));
        }
        EXPECT_EQ(threadsOfProcess(), before + 8);
        readers.open();
        EXPECT_TRUE(threadsComeBackTo(before));
        EXPECT_EQ(readers.started(), 8);
    }
}

TEST(ReadAhead, TellsWhenTheNextResultIsReadyWithoutWaitingForIt)
{
    Readers readers;
    std::mutex mutex;
    std::condition_variable notified;
    int notifications = 0;
    ReadAhead<std::string> ahead(numbered(3), [&](const std::string& p) { return readers.read(p); },
                                 {2, 2, 2});
    ahead.notifyWhenReady([&] {
        const std::lock_guard lock(mutex);
        ++notifications;
        notified.notify_all();
    });
    ASSERT_TRUE(readers.waitForStarted(2));
    EXPECT_FALSE(ahead.ready());
    EXPECT_EQ(ahead.tryNext(), std::nullopt);
    readers.open();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(notified.wait_for(lock, 10s, [&] { return notifications > 0; }));
    }
    EXPECT_TRUE(ahead.ready());
    EXPECT_EQ(ahead.tryNext(), "text of /f/0");
    EXPECT_EQ(ahead.next(), "text of /f/1");
    EXPECT_EQ(ahead.next(), "text of /f/2");
    // All read: the one call left is the cancel's, which wakes a caller that waits on the
    // notification, on the cancelling thread.
    const int before = notifications;
    const auto cancelling = std::this_thread::get_id();
    ahead.notifyWhenReady([&] {
        EXPECT_EQ(std::this_thread::get_id(), cancelling);
        ++notifications;
    });
    ahead.cancel();
    EXPECT_EQ(notifications, before + 1);
}

// Quick reads are claimed in batches; one that hangs part-way (a share that stopped
// answering) holds back none of the rows read before it, for a caller that waits on next()
// or on the notification alike. Each of those rows is read only once the caller asks for
// it, so that the caller is likely waiting when it comes; the hung read is let go by the
// test once the rows are out, or after ten seconds, which fails the test, rather than hang.
TEST(ReadAhead, ARowReadBeforeAHungReadInItsBatchComesOut)
{
    for (const bool notified : {false, true}) {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t asked = 0;
        bool rowsOut = false;
        bool released = false;
        int notifications = 0;
        std::vector<std::string> started;
        const auto read = [&](const std::string& path) {
            const std::size_t index = std::stoul(path.substr(3));
            std::unique_lock lock(mutex);
            started.push_back(path);
            changed.notify_all();
            if (index == 8)
                changed.wait(lock, [&] { return released; });
            else if (index < 8)
                changed.wait(lock, [&] { return asked >= index || released; });
            return "text of " + path;
        };
        ReadAhead<std::string, ReadCost> ahead(numbered(40), read, {64, 128, 1, false});
        if (notified)
            ahead.notifyWhenReady([&] {
                const std::lock_guard lock(mutex);
                ++notifications;
                changed.notify_all();
            });
        bool gaveUp = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            gaveUp = !changed.wait_for(lock, 10s, [&] { return rowsOut; });
            released = true;
            changed.notify_all();
        });
        for (std::size_t i = 0; i < 8; ++i) {
            {
                const std::lock_guard lock(mutex);
                asked = i;
                changed.notify_all();
            }
            if (notified) {
                // As the window waits: look, and if it is not there, wait for the call.
                for (;;) {
                    std::unique_lock lock(mutex);
                    const int seen = notifications;
                    lock.unlock();
                    if (ahead.ready())
                        break;
                    lock.lock();
                    changed.wait(lock, [&] { return notifications > seen || released; });
                }
                EXPECT_EQ(ahead.tryNext(), "text of /f/" + std::to_string(i));
            } else {
                EXPECT_EQ(ahead.next(), "text of /f/" + std::to_string(i));
            }
        }
        {
            std::unique_lock lock(mutex);
            // One worker, reading a batch: nothing past the hung read starts.
            changed.wait(lock, [&] { return started.size() >= 9 || released; });
            EXPECT_EQ(started.size(), 9u);
            rowsOut = true;
            changed.notify_all();
        }
        watchdog.join();
        EXPECT_FALSE(gaveUp) << "the rows waited for the hung read; notified: " << notified;
        for (int i = 8; i < 40; ++i)
            ASSERT_EQ(ahead.next(), "text of /f/" + std::to_string(i));
        const std::lock_guard lock(mutex);
        EXPECT_EQ(started.size(), 40u);
    }
}

TEST(ReadAhead, SettlingAfterACancelWaitsOnlyAsLongAsItIsTold)
{
    Readers readers;
    ReadAhead<std::string> ahead(numbered(20), [&](const std::string& p) { return readers.read(p); },
                                 {3, 8, 3});
    ASSERT_TRUE(readers.waitForStarted(3));
    ahead.cancel();
    EXPECT_FALSE(ahead.settle(1ms)); // the held reads are still out
    readers.open();
    EXPECT_TRUE(ahead.settle(10s));
    EXPECT_EQ(readers.started(), 3);
}

TEST(ReadAhead, WhatTheReaderThrowsComesOutInItsTurn)
{
    const auto read = [](const std::string& path) -> int {
        if (path == "/f/3")
            throw std::runtime_error("cannot read " + path);
        return std::stoi(path.substr(3));
    };
    ReadAhead<int> ahead(numbered(6), read, {4, 4, 4});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ahead.next(), i);
    EXPECT_ERROR_MSG(ahead.next(), std::runtime_error, "cannot read /f/3");
    EXPECT_EQ(ahead.next(), 4);
    EXPECT_EQ(ahead.next(), 5);
}

TEST(ReadAhead, AnEmptyListStartsNoThread)
{
    const std::size_t before = threadsAtRest();
    ReadAhead<int> ahead({}, [](const std::string&) { return 0; });
    EXPECT_EQ(threadsOfProcess(), before);
    EXPECT_EQ(ahead.upcoming(), std::nullopt);
}

} // namespace
} // namespace tandrel
