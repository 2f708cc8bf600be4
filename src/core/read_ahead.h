// Reads a list of files on a few worker threads ahead of a caller that takes the results
// one by one, in the list's order. On a share or a mounted image every open and every read
// waits for a round trip; with several requests in flight a folder is read at the speed of
// its bandwidth rather than of its latency.
//
// Threading: every member function belongs to the one thread that takes the results.
// The reader runs on the workers. The workers share their state with the object and are
// never joined: a read that does not return (a share that stopped answering) keeps only
// its own thread: neither cancel() nor the destructor waits for it, settle() only as long as
// it is told, stop() until it returns.
#pragma once

#include "core/detached_thread.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tandrel {

struct ReadAheadLimits {
    // Most requests in flight at once. A share or a mounted image serves many at a time;
    // the window widens towards this only while the reads take long.
    std::size_t threads = 64;
    // Results read ahead of the caller, in flight or waiting: memory stays bounded
    // whatever the folder's size. Wide enough that the workers go on while the caller
    // is busy elsewhere for a moment (painting, its message pump).
    std::size_t window = 128;
    // Fewest requests in flight, where it starts: on a fast disk a hand-off costs more
    // than the read itself.
    std::size_t least = 1;
    // next() may read on the caller's thread while reads are quick (the command line);
    // a caller that must never wait on a read (the window) leaves this off.
    bool callerReads = false;
};

// The limits with TANDREL_READ_AHEAD's bounds: "inline" reads one at a time, on the
// caller's thread where it may; a number N caps the requests in flight at N. Anything
// else leaves the defaults.
ReadAheadLimits readAheadLimits(bool callerReads, const char* setting);

// Clock times the reads; a test gives one whose reads cost what it says.
template <class T, class Clock = std::chrono::steady_clock>
class ReadAhead {
public:
    using Reader = std::function<T(const std::string& path)>;
    // Puts the k-th path in path when it is read: the caller's names are not copied, and
    // each reading thread reuses the storage of its last path.
    using PathOf = std::function<void(std::size_t k, std::string& path)>;

    // Starts reading at once. read is called from the worker threads (and from next() on
    // the caller's, where the limits allow it), at most once a path, and never for a path
    // not yet started when cancel() came.
    ReadAhead(std::vector<std::string> paths, Reader read, ReadAheadLimits limits = {})
        : ReadAhead(std::make_shared<const std::vector<std::string>>(std::move(paths)), std::move(read),
                    limits)
    {
    }

    ReadAhead(std::size_t count, PathOf pathOf, Reader read, ReadAheadLimits limits = {})
        : state_(std::make_shared<State>(count, std::move(pathOf), std::move(read), limits))
    {
        State& s = *state_;
        // A caller that reads for itself needs no worker until the reads turn slow.
        const std::size_t start =
            std::min(s.count, s.callerReads && s.target == 1 ? std::size_t{0} : s.target);
        try {
            spawn(state_, start);
        } catch (...) {
            cancel();
            throw;
        }
    }

    // Cancels what is left and returns at once; the reads in flight end on their own.
    ~ReadAhead() { cancel(); }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    std::size_t size() const { return state_->count; }
    // How many results next() has handed out.
    std::size_t position() const { return state_->taken; }
    // The path whose result next() returns; nothing when all are taken.
    std::optional<std::string> upcoming() const
    {
        if (state_->taken >= size())
            return std::nullopt;
        std::string path;
        state_->pathOf(state_->taken, path);
        return path;
    }
    // Requests the reading now allows in flight at once.
    std::size_t inFlightAllowed() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->target;
    }

    // Whether next() would return without waiting.
    bool ready() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->taken < size() && state_->slotOf(state_->taken).ready;
    }

    // Whether next() would return without waiting, after waiting at most timeout for it.
    bool readyWithin(std::chrono::steady_clock::duration timeout)
    {
        std::unique_lock lock(state_->mutex);
        if (state_->taken >= size())
            return false;
        Slot& slot = state_->slotOf(state_->taken);
        const Waiting waiting(*state_);
        return state_->resultReady.wait_for(lock, timeout, [&] { return slot.ready || state_->cancelled; })
            && slot.ready;
    }

    // The result for upcoming() if it has been read, without waiting; what the reader
    // threw for that path is thrown here instead, in its turn.
    std::optional<T> tryNext()
    {
        std::unique_lock lock(state_->mutex);
        assert(!state_->cancelled && "tryNext() after cancel()");
        if (state_->taken >= size())
            throw std::out_of_range("read-ahead exhausted");
        if (!state_->slotOf(state_->taken).ready)
            return std::nullopt;
        return take(lock);
    }

    // The result for upcoming(), waiting until it is ready; errors as for tryNext().
    T next()
    {
        State& s = *state_;
        std::unique_lock lock(s.mutex);
        assert(!s.cancelled && "next() after cancel()");
        if (s.taken >= size())
            throw std::out_of_range("read-ahead exhausted");
        if (s.callerReads && s.claimed == s.taken)
            return readHere(lock);
        Slot& slot = s.slotOf(s.taken);
        {
            const Waiting waiting(s);
            s.resultReady.wait(lock, [&] { return slot.ready || s.cancelled; });
        }
        if (!slot.ready)
            throw std::logic_error("read-ahead cancelled");
        return take(lock);
    }

    // Called on a worker thread, under the read-ahead's lock, once the result for
    // upcoming() is ready; and once on the cancelling thread by cancel(). It must return
    // at once and call nothing of this object: post a wake-up, no more. An empty function
    // stops the calls; once this returns, the one replaced is no longer running.
    void notifyWhenReady(std::function<void()> notify)
    {
        const std::lock_guard lock(state_->mutex);
        state_->notify = std::move(notify);
    }

    // Drops every path not yet started; results of reads in flight are discarded as they
    // come back. Returns at once. next() and tryNext() may not be called afterwards.
    void cancel()
    {
        std::function<void()> notify;
        {
            const std::lock_guard lock(state_->mutex);
            if (state_->cancelled)
                return;
            state_->cancelled = true;
            notify = std::move(state_->notify);
            state_->notify = nullptr;
        }
        state_->spaceFree.notify_all();
        state_->resultReady.notify_all();
        if (notify)
            notify();
    }

    // cancel(), then waits for the reads in flight: once it returns the reader is called no
    // more. Only for a caller that may wait (one without a window), like the command line.
    // Waits at most timeout for the reads in flight after cancel(); whether none is left.
    bool settle(std::chrono::steady_clock::duration timeout)
    {
        std::unique_lock lock(state_->mutex);
        assert(state_->cancelled && "settle() before cancel()");
        return state_->workersDone.wait_for(lock, timeout, [&] { return state_->reading == 0; });
    }

    void stop()
    {
        cancel();
        std::unique_lock lock(state_->mutex);
        state_->workersDone.wait(lock, [&] { return state_->workers == 0; });
    }

private:
    ReadAhead(std::shared_ptr<const std::vector<std::string>> paths, Reader read, ReadAheadLimits limits)
        : ReadAhead(
            paths->size(), [paths](std::size_t k, std::string& path) { path = (*paths)[k]; }, std::move(read),
            limits)
    {
    }

    // A read slower than this is a round trip worth overlapping with others; one faster
    // than a quarter of it is a local disk's, where one request at a time is cheapest.
    static constexpr typename Clock::duration slow = std::chrono::milliseconds(1);
    static constexpr typename Clock::duration quick = std::chrono::microseconds(250);
    // Paths a worker claims at once while reads are quick: one wake-up a batch.
    static constexpr std::size_t quickBatch = 16;

    struct Slot {
        bool ready = false;
        std::optional<T> value;
        std::exception_ptr error;
    };

    // Everything the workers touch; they hold it alive for as long as they run.
    struct State {
        State(std::size_t n, PathOf p, Reader r, ReadAheadLimits limits)
            : count(n), pathOf(std::move(p)), read(std::move(r)),
              most(std::max<std::size_t>(1, limits.threads)),
              least(std::clamp<std::size_t>(limits.least, 1, most)),
              window(std::max<std::size_t>(1, limits.window)), callerReads(limits.callerReads), ring(window),
              target(least)
        {
        }
        Slot& slotOf(std::size_t index) { return ring[index % window]; }
        // Claimed and not yet taken by the caller.
        std::size_t outstanding() const { return claimed - taken; }
        // Whether a worker may claim more now.
        bool mayClaim() const
        {
            return outstanding() < window && reading < target && !(callerReads && target == 1);
        }

        // Folds one read's time into the running mean, and widens or narrows the requests
        // in flight by it. How many workers to start for a wider window.
        std::size_t measured(typename Clock::duration took)
        {
            // From zero, not from the first read: that one alone (a cold start, the locale
            // loaded) would widen a local disk's reading.
            latency = (latency * 7 + took) / 8;
            ++reads;
            if (latency > slow && target < most)
                target = std::min(most, target * 2);
            else if (latency < quick && target > least)
                target = std::max(least, target / 2);
            else
                return 0;
            spaceFree.notify_all();
            const std::size_t wanted = std::min(target, count - std::min(count, claimed));
            return wanted > workers ? wanted - workers : 0;
        }

        const std::size_t count;
        const PathOf pathOf;
        const Reader read;
        const std::size_t most;
        const std::size_t least;
        const std::size_t window;
        const bool callerReads;

        std::mutex mutex;
        std::condition_variable spaceFree; // workers wait here for room in the window
        std::condition_variable resultReady; // the caller waits here for its next result
        std::condition_variable workersDone; // stop() and settle() wait here for the workers
        std::vector<Slot> ring; // result i sits in slot i % window
        std::size_t claimed = 0; // paths handed out to be read, in order
        std::size_t taken = 0; // results handed to the caller
        std::size_t workers = 0; // worker threads not yet ended
        std::size_t reading = 0; // reads claimed and not yet returned
        std::size_t waiting = 0; // the caller blocked on resultReady, 0 or 1
        std::size_t target; // requests allowed in flight now
        typename Clock::duration latency{}; // running mean of a read's time
        std::size_t reads = 0; // reads measured
        bool cancelled = false;
        std::function<void()> notify;
        std::string callerPath; // the caller's own reads' path: only its thread touches it
    };

    // Marks the caller as blocked on resultReady while it is in scope, under the lock.
    struct Waiting {
        explicit Waiting(State& s) : state(s) { ++state.waiting; }
        ~Waiting() { --state.waiting; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
        State& state;
    };

    // Under the lock, once the result the caller takes next is in its slot. Only a caller
    // that waits is woken: on a fast disk nobody is, and a wake-up a file would cost more
    // than the read.
    static void resultIn(State& s)
    {
        if (s.waiting > 0)
            s.resultReady.notify_one();
        if (s.notify)
            s.notify();
    }

    // Starts n more workers; one that the system refuses leaves those already running.
    static void spawn(const std::shared_ptr<State>& state, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            {
                const std::lock_guard lock(state->mutex);
                if (state->cancelled)
                    return;
                ++state->workers;
            }
            try {
                startDetachedThread([state] { work(state); });
            } catch (...) {
                const std::lock_guard lock(state->mutex);
                --state->workers;
                if (state->workers > 0)
                    return;
                throw;
            }
        }
    }

    T take(std::unique_lock<std::mutex>& lock)
    {
        State& s = *state_;
        Slot& slot = s.slotOf(s.taken);
        std::optional<T> value = std::move(slot.value);
        const std::exception_ptr error = std::move(slot.error);
        slot = Slot{};
        ++s.taken;
        // Workers are woken once half the window is free, not for every result taken:
        // on a fast disk a wake-up a file would cost more than the read.
        if (s.outstanding() <= s.window / 2)
            s.spaceFree.notify_all();
        lock.unlock();
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }

    // The caller's own read of its next path, nothing handed over.
    T readHere(std::unique_lock<std::mutex>& lock)
    {
        State& s = *state_;
        const std::size_t index = s.claimed++;
        ++s.reading;
        lock.unlock();
        const auto began = Clock::now();
        std::optional<T> value;
        std::exception_ptr error;
        try {
            s.pathOf(index, s.callerPath);
            value.emplace(s.read(s.callerPath));
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        --s.reading;
        ++s.taken;
        const std::size_t more = s.measured(Clock::now() - began);
        lock.unlock();
        if (more > 0)
            spawn(state_, more);
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }

    static void work(const std::shared_ptr<State>& state)
    {
        State& s = *state;
        std::string path;
        std::unique_lock lock(s.mutex);
        for (;;) {
            // The ring's invariant: an index is claimed only while claimed - taken < window,
            // so slot index % window has been taken and reset before it is filled again.
            s.spaceFree.wait(lock, [&] { return s.cancelled || s.claimed >= s.count || s.mayClaim(); });
            if (s.cancelled || s.claimed >= s.count)
                break;
            const std::size_t first = s.claimed;
            const bool batched = s.target == 1 && s.reads > 0 && s.latency < quick;
            const std::size_t count = std::min(
                {batched ? quickBatch : std::size_t{1}, s.window - s.outstanding(), s.count - first});
            s.claimed += count;
            ++s.reading;
            lock.unlock();
            typename Clock::duration took{};
            // Each result is put in its slot as it comes, and a caller waiting for it is
            // woken then, so that a read that hangs holds back no earlier one.
            for (std::size_t i = 0;;) {
                const auto began = Clock::now();
                Slot result;
                try {
                    s.pathOf(first + i, path);
                    result.value.emplace(s.read(path));
                } catch (...) {
                    result.error = std::current_exception();
                }
                took += Clock::now() - began;
                result.ready = true;
                lock.lock();
                // A stop between the reads of a batch opens nothing more.
                if (s.cancelled)
                    break;
                s.slotOf(first + i) = std::move(result);
                if (first + i == s.taken)
                    resultIn(s);
                if (++i == count)
                    break;
                lock.unlock();
            }
            if (--s.reading == 0 && s.cancelled)
                s.workersDone.notify_all();
            if (s.cancelled)
                break;
            const std::size_t more = s.measured(took / static_cast<typename Clock::rep>(count));
            if (more > 0) {
                lock.unlock();
                spawn(state, more);
                lock.lock();
            }
        }
        if (--s.workers == 0)
            s.workersDone.notify_all();
    }

    std::shared_ptr<State> state_;
};

} // namespace tandrel
