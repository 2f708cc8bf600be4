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
#include <functional>
#include <map>
#include <queue>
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

// Media as the width rule meets them, in simulated time: when a read started now ends.
// A serial medium serves one request at a time, so each one waits for those before it;
// a parallel one serves as many as it has servers; the page cache as many as there are
// cores, and a read handed to a worker costs a hand-off more than one read in place.
class Medium {
public:
    using Time = std::chrono::steady_clock::duration;
    Medium(std::size_t servers, Time cost, Time handOff = {})
        : free_(servers, Time{}), cost_(cost), handOff_(handOff)
    {
    }
    Time end(Time now, std::size_t width)
    {
        const auto server = std::min_element(free_.begin(), free_.end());
        *server = std::max(*server, now) + cost_ + (width > 1 ? handOff_ : Time{});
        return *server;
    }

private:
    std::vector<Time> free_;
    Time cost_;
    Time handOff_;
};

// The width most reads of the second half were made at: the one settled on, not a try
// either side of it.
std::size_t settledWidth(std::vector<std::size_t> widths)
{
    widths.erase(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2));
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2),
                     widths.end());
    return widths[widths.size() / 2];
}

struct Simulated {
    std::chrono::steady_clock::duration took{};
    std::vector<std::size_t> outstanding; // in flight once the k-th read was claimed
    std::size_t width = 0; // settled on
    std::size_t mostOutstandingAfter(std::size_t k) const
    {
        return *std::max_element(outstanding.begin() + static_cast<std::ptrdiff_t>(k), outstanding.end());
    }
};

// Keeps as many reads in flight as the rule allows, each ending when its medium says, and
// tells the rule of each end in order; the medium may change from one read to the next.
Simulated simulate(std::size_t reads, std::size_t most, const std::function<Medium&(std::size_t)>& mediumFor)
{
    using Clock = std::chrono::steady_clock;
    ReadAheadWidth<Clock> rule(1, most);
    using Pending = std::pair<Clock::duration, std::size_t>; // its end, its index
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> inFlight;
    Simulated result;
    Clock::duration now{};
    std::vector<std::size_t> widths;
    for (std::size_t done = 0; done < reads; ++done) {
        while (inFlight.size() < rule.width() && result.outstanding.size() < reads) {
            const std::size_t k = result.outstanding.size();
            inFlight.emplace(mediumFor(k).end(now, rule.width()), k);
            result.outstanding.push_back(inFlight.size());
            widths.push_back(rule.width());
        }
        now = inFlight.top().first;
        inFlight.pop();
        rule.done(inFlight.size(), Clock::time_point(now));
    }
    result.took = now;
    result.width = settledWidth(widths);
    return result;
}

TEST(ReadAheadWidth, WidensWhileTheRatePaysAndNoFurther)
{
    struct Case {
        const char* medium;
        std::size_t servers;
        std::chrono::microseconds cost;
        std::chrono::microseconds handOff;
        std::size_t reads;
        std::size_t leastWidth, mostWidth; // where it ends
        std::size_t mostOutstanding;
        double mostOfOneAtATime; // its time against one read after another
    };
    const Case cases[] = {
        // A stick, a disc, a one-thread server: nothing gained past one, so a stop waits for
        // one or two requests.
        {"serial", 1, 10ms, {}, 300, 1, 1, 2, 1.0},
        // A far share with servers to spare goes to the cap; one with 100 stops near it.
        {"far share", 1000, 10ms, {}, 1000, 256, 256, 256, 1.0 / 80},
        {"share of 100", 100, 10ms, {}, 3000, 100, 200, 256, 1.0 / 70},
        // The page cache uses the cores while they pay for their hand-offs.
        {"page cache, 4 cores", 4, 10us, 1us, 10000, 4, 8, 16, 0.35},
        {"page cache, 1 core", 1, 10us, 1us, 10000, 1, 1, 8, 1.05},
    };
    for (const Case& c : cases) {
        Medium medium(c.servers, c.cost, c.handOff);
        const Simulated run = simulate(c.reads, 256, [&](std::size_t) -> Medium& { return medium; });
        const auto oneAtATime = c.cost * static_cast<int>(c.reads);
        EXPECT_GE(run.width, c.leastWidth) << c.medium;
        EXPECT_LE(run.width, c.mostWidth) << c.medium;
        EXPECT_LE(run.mostOutstandingAfter(0), c.mostOutstanding) << c.medium;
        EXPECT_LE(std::chrono::duration<double>(run.took) / std::chrono::duration<double>(oneAtATime),
                  c.mostOfOneAtATime)
            << c.medium;
    }
}

// A share's folder read, then a serial medium's (a mounted image on a stick): the width comes
// back down within a few dozen reads, and widens again when the share comes back.
// A batch's reads reach the rule with their own ends, but not in the order they ended: a
// serial medium still gives nothing to widen for.
TEST(ReadAheadWidth, ReadsToldOutOfOrderDoNotMakeASerialMediumLookWide)
{
    using Clock = std::chrono::steady_clock;
    ReadAheadWidth<Clock> rule(1, 256);
    Clock::duration end{};
    std::vector<std::size_t> widths;
    for (int batch = 0; batch < 400; ++batch) {
        const std::size_t width = rule.width();
        widths.push_back(width);
        std::vector<Clock::duration> ends;
        for (std::size_t i = 0; i < width; ++i)
            ends.push_back(end += 10ms);
        // The batch's last read is told first.
        for (std::size_t i = width; i-- > 0;)
            rule.done(i, Clock::time_point(ends[i]));
    }
    EXPECT_LE(settledWidth(widths), 2u);
}

TEST(ReadAheadWidth, FollowsAMediumThatChanges)
{
    Medium share(1000, 10ms);
    Medium stick(1, 10ms);
    const auto mediumFor = [&](std::size_t k) -> Medium& { return k >= 2000 && k < 2600 ? stick : share; };
    EXPECT_EQ(simulate(2000, 256, mediumFor).width, 256u);
    // The share's last round drains through the stick's one server first.
    EXPECT_LE(simulate(2600, 256, mediumFor).mostOutstandingAfter(2400), 2u);
    EXPECT_EQ(simulate(5000, 256, mediumFor).width, 256u);
}

// The rule on real threads, its clock moved by the reads alone: each read costs what the
// medium it models says at the width allowed when it starts, so that a loaded machine
// stretches nothing.
struct ScriptedClock {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ScriptedClock>;
    static constexpr bool is_steady = true;
    // A read ends when its cost is spent: its thread's next look at the clock, the read's end,
    // sees that moment and not what other threads spent before that look.
    static time_point now()
    {
        const rep end = std::exchange(endedHere, -1);
        return time_point(duration(end >= 0 ? end : elapsed.load()));
    }
    static void spend(duration d) { endedHere = elapsed += d.count(); }
    static inline std::atomic<rep> elapsed{0};
    static inline thread_local rep endedHere = -1;
};

TEST(ReadAhead, TheWidthFollowsWhatTheMediumGives)
{
    struct Case {
        const char* medium;
        std::size_t servers; // served at once
        bool callerReads;
        std::size_t leastWidth, mostWidth;
    };
    for (const Case& c :
         {Case{"serial", 1, false, 1, 2}, Case{"serial, read in place", 1, true, 1, 2},
          // How far a parallel medium's climb goes here is partly the scheduler's: a read
          // made at one width may end in the next width's stretch. The simulation above holds
          // the rule's own bounds; this holds that real threads widen it and no further than
          // the cap.
          Case{"parallel", 64, false, 16, 256}, Case{"parallel, read in place", 64, true, 16, 256}}) {
        std::mutex mutex;
        std::vector<std::size_t> widths;
        std::size_t mostRunning = 0;
        std::size_t running = 0;
        std::atomic<const ReadAhead<std::size_t, ScriptedClock>*> reading = nullptr;
        const auto read = [&](const std::string& path) {
            while (!reading)
                std::this_thread::yield();
            const std::size_t width = reading.load()->inFlightAllowed();
            {
                const std::lock_guard lock(mutex);
                widths.push_back(width);
                mostRunning = std::max(mostRunning, ++running);
            }
            // The medium's rate at this width, as time spent a read as it ends.
            const std::lock_guard lock(mutex);
            ScriptedClock::spend(10ms / static_cast<int>(std::min(width, c.servers)));
            --running;
            return std::stoul(path.substr(3));
        };
        ReadAhead<std::size_t, ScriptedClock> ahead(numbered(3000), read, {256, 512, 1, c.callerReads});
        reading = &ahead;
        for (std::size_t i = 0; i < 3000; ++i)
            ASSERT_EQ(ahead.next(), i) << c.medium;
        const std::lock_guard lock(mutex);
        EXPECT_GE(settledWidth(widths), c.leastWidth) << c.medium;
        EXPECT_LE(settledWidth(widths), c.mostWidth) << c.medium;
        // Tries of a wider width, and the caller's own read when it has caught up.
        EXPECT_LE(mostRunning, 4 * c.mostWidth + std::size_t{c.callerReads}) << c.medium;
    }
}

// Where more requests do not pay (one core's work, however many threads share it), a caller
// that may wait reads on its own thread, but for the tries of a wider width.
TEST(ReadAhead, ACallerThatMayWaitReadsInPlaceWhereWidthDoesNotPay)
{
    const auto caller = std::this_thread::get_id();
    std::mutex mutex;
    int readHere = 0;
    const auto read = [&](const std::string& path) {
        ScriptedClock::spend(20us);
        const std::lock_guard lock(mutex);
        readHere += std::this_thread::get_id() == caller;
        return std::stoul(path.substr(3));
    };
    ReadAhead<std::size_t, ScriptedClock> ahead(numbered(5000), read, {256, 512, 1, true});
    for (std::size_t i = 0; i < 5000; ++i)
        ASSERT_EQ(ahead.next(), i);
    EXPECT_LE(ahead.inFlightAllowed(), 2u);
    const std::lock_guard lock(mutex);
    // Each try hands the workers a batch of quick reads, and how many they take before the
    // try ends is the scheduler's: most, not all, are the caller's.
    EXPECT_GE(readHere, 5000 / 2);
}

TEST(ReadAhead, TheSettingBoundsTheRequestsInFlight)
{
    // A number fixes the width; inline is a width of one; anything else leaves the rule.
    const ReadAheadLimits defaults;
    struct Case {
        const char* setting;
        std::size_t least, threads;
    };
    for (const auto& [setting, least, threads] :
         {Case{nullptr, 1, defaults.threads}, Case{"inline", 1, 1}, Case{"16", 16, 16}, Case{"300", 300, 300},
          Case{"0", 1, defaults.threads}, Case{"", 1, defaults.threads}, Case{"8x", 1, defaults.threads},
          Case{"-4", 1, defaults.threads}}) {
        const ReadAheadLimits limits = readAheadLimits(true, setting);
        EXPECT_EQ(limits.threads, threads) << (setting ? setting : "(unset)");
        EXPECT_EQ(limits.least, least) << (setting ? setting : "(unset)");
        EXPECT_GE(limits.window, limits.threads);
        EXPECT_TRUE(limits.callerReads);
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
