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
#include <array>
#include <atomic>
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

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#include <immintrin.h>
#endif

namespace tandrel {

struct ReadAheadLimits {
    // Most requests in flight at once: a far share's client allows 64 to 512.
    std::size_t threads = 256;
    // Results read ahead of the caller, in flight or waiting: memory stays bounded
    // whatever the folder's size. Wide enough that the workers go on while the caller
    // is busy elsewhere for a moment (painting, its message pump).
    std::size_t window = 512;
    // Fewest requests in flight, where it starts; as many as threads fixes the width.
    std::size_t least = 1;
    // next() may read on the caller's thread while one request at a time pays best (the
    // command line); a caller that must never wait on a read (the window) leaves this off.
    bool callerReads = false;
};

// The limits with TANDREL_READ_AHEAD's: "inline" reads one at a time, on the caller's
// thread where it may; a number N keeps N requests in flight, however they pay. Anything
// else leaves the defaults.
ReadAheadLimits readAheadLimits(bool callerReads, const char* setting);

// How many requests to keep in flight, by what they yield. It counts completions per
// second at one width, then at another: it widens while the rate grows with the width and
// keeps the narrowest width that gave the best rate. A medium that serves one request at a
// time gains nothing from a second one, so it stays at one or two and a stop waits for
// little; a far share widens until its server stops keeping up. Every so often it tries a
// step either side, for the medium can change under it (a cached folder, another load).
template <class Clock>
class ReadAheadWidth {
public:
    using time_point = typename Clock::time_point;
    using duration = typename Clock::duration;

    // The first stretch starts at the first read's end: that read alone (a cold start, the
    // locale loaded, a folder first opened) says little of the next ones.
    ReadAheadWidth(std::size_t least, std::size_t most)
        : least_(std::max<std::size_t>(1, least)), most_(std::max(least_, most)), width_(least_),
          base_(least_)
    {
    }

    std::size_t width() const { return width_; }

    // A read has ended at now, leaving reading reads in flight. Whether the width changed.
    bool done(std::size_t reading, time_point now)
    {
        if (least_ == most_)
            return false;
        if (!armed_) {
            // After a narrowing the wider stretch's reads drain first: they are not the
            // new width's.
            if (reading < width_)
                arm(now);
            return false;
        }
        // A read that ended before this stretch began, seen late because its thread took the
        // lock after another's, belongs to no stretch: counted here, it would make this one fast.
        if (now < start_)
            return false;
        ++counted_;
        // Reads of a batch come in with their own ends, not in the order they ended: the
        // stretch lasts until the latest of them, or reads in flight side by side would look
        // faster the more of them came in late.
        latest_ = std::max(latest_, now);
        const auto elapsed = latest_ - start_;
        if ((counted_ < needed() || elapsed < shortestStretch()) && !collapsed(elapsed))
            return false;
        if (stalled_) {
            arm(now);
            return false;
        }
        const double seconds = std::chrono::duration<double>(elapsed).count();
        const std::size_t before = width_;
        decide(static_cast<double>(counted_) / std::max(seconds, 1e-9));
        armed_ = false;
        if (reading < width_)
            arm(now);
        return width_ != before;
    }

    // The caller has fallen behind and the window of results is full: this stretch
    // measures the caller, not the medium.
    void stalled() { stalled_ = true; }

private:
    enum class Step { first, widening, settled, narrowing };

    // A stretch shorter than this says more about the scheduler than about the medium.
    static constexpr duration shortest = std::chrono::milliseconds(2);
    // What keeps or narrows a width found is measured over a few of the scheduler's time
    // slices: on a loaded machine reads that are mostly work on the processor (hashes) see
    // their rate swing two- or threefold from one short stretch to the next at the same
    // width, and a narrower try that only met a good moment would be kept. The climb keeps
    // the short stretch, so that a quick folder is still read wide almost from its start.
    static constexpr duration shortestHeld = std::chrono::milliseconds(8);
    duration shortestStretch() const
    {
        return step_ == Step::settled || step_ == Step::narrowing ? shortestHeld : shortest;
    }
    // Stretches kept at one width before the next try either side; each try that changes
    // nothing doubles it, up to the longest.
    static constexpr int held = 8;
    static constexpr int heldLongest = 64;

    // Whether a settled width's stretch has lasted four times what its last rate gives:
    // the medium has changed under it (a slow mount inside a share), and waiting for a
    // whole stretch would queue a round of requests at a fraction of the speed.
    bool collapsed(duration elapsed) const
    {
        const double expected = std::max(std::chrono::duration<double>(shortest).count(),
                                         static_cast<double>(needed()) / baseRate_);
        return step_ == Step::settled && counted_ >= 2
            && std::chrono::duration<double>(elapsed).count() > 4 * expected;
    }

    void arm(time_point now)
    {
        armed_ = true;
        stalled_ = false;
        counted_ = 0;
        start_ = now;
        latest_ = now;
    }

    // A round of the width; a settled narrow width's round is longer, so that the tries
    // either side, which hand reads to the workers, come seldom where the caller reads in
    // place, and one read seen early or late cannot make a try look as if it paid.
    std::size_t needed() const { return step_ == Step::settled ? std::max<std::size_t>(width_, 16) : width_; }

    // A step to factor times the width pays when the rate grows by a quarter of the step;
    // one that grows nearly in proportion is followed by a longer one.
    static bool pays(double gain, double factor) { return gain >= 1 + 0.25 * (factor - 1); }
    static bool proportional(double gain, double factor) { return gain >= 1 + 0.6 * (factor - 1); }

    void widenFrom(std::size_t width, std::size_t factor)
    {
        if (width >= most_) {
            settle(width);
            return;
        }
        width_ = std::min(most_, width * factor);
        step_ = Step::widening;
    }

    // A try that comes back to where it started holds there longer before the next. A climb
    // that ends tries a narrower width soon: the rounds it measured were partly its own ramp,
    // so it may have gone a step too far.
    void settle(std::size_t width)
    {
        if (triedFrom_ == 0) {
            hold_ = 2;
            tryNarrower_ = false;
        } else {
            hold_ = width == triedFrom_ ? std::min(heldLongest, 2 * hold_) : held;
        }
        triedFrom_ = 0;
        width_ = width;
        step_ = Step::settled;
        holding_ = 0;
    }

    void decide(double rate)
    {
        switch (step_) {
        case Step::first:
            baseRate_ = rate;
            widenFrom(base_, 2);
            return;
        case Step::widening: {
            const double factor = static_cast<double>(width_) / static_cast<double>(base_);
            const double gain = rate / baseRate_;
            // The first round after a step is partly the step's own ramp (threads started,
            // requests queued behind the medium's servers): one that does not pay gets a
            // second round before it counts.
            if (!pays(gain, factor) && !confirming_) {
                confirming_ = true;
                return;
            }
            confirming_ = false;
            if (pays(gain, factor)) {
                base_ = width_;
                baseRate_ = rate;
                // Steps that pay in proportion grow, to reach a far share's width in a few rounds.
                widenFrom(base_,
                          proportional(gain, factor)
                              ? std::min<std::size_t>(8, 2 * static_cast<std::size_t>(factor))
                              : 2);
            } else if (factor > 2) {
                // Past the point where it stops paying, perhaps: the step between says.
                widenFrom(base_, 2);
            } else {
                settle(base_);
            }
            return;
        }
        case Step::settled:
            if (rate < baseRate_ / 4) {
                // Whatever paid before does not now: measure again from the start.
                base_ = width_ = least_;
                step_ = Step::first;
                hold_ = held;
                return;
            }
            baseRate_ = rate;
            if (++holding_ < hold_)
                return;
            holding_ = 0;
            triedFrom_ = base_;
            tryNarrower_ = !tryNarrower_;
            if (tryNarrower_ && base_ > least_) {
                bestRate_ = rate;
                width_ = std::max(least_, base_ / 2);
                step_ = Step::narrowing;
            } else if (base_ < most_) {
                widenFrom(base_, 2);
            }
            return;
        case Step::narrowing:
            // Narrower by steps while each keeps nine tenths of the best rate.
            if (rate >= 0.9 * bestRate_) {
                base_ = width_;
                baseRate_ = rate;
                if (base_ > least_)
                    width_ = std::max(least_, base_ / 2);
                else
                    settle(base_);
            } else {
                settle(base_);
            }
            return;
        }
    }

    const std::size_t least_;
    const std::size_t most_;
    std::size_t width_;
    std::size_t base_; // the width settled on, or the one a step is measured against
    double baseRate_ = 0; // base_'s rate, completions per second
    double bestRate_ = 0; // the rate a narrowing started from
    Step step_ = Step::first;
    int holding_ = 0;
    int hold_ = held;
    std::size_t triedFrom_ = 0; // the settled width a try left, while it lasts
    bool tryNarrower_ = false;
    bool confirming_ = false; // a step's second round
    bool armed_ = false;
    bool stalled_ = false;
    std::size_t counted_ = 0; // reads done since start_
    time_point start_{};
    time_point latest_{}; // the latest end counted since start_
};

// Clock times the reads; a test gives one whose reads cost what it says.
//
// A result is handed over through its slot's ready flag, not the lock: on the page cache a
// lock taken a file by every thread costs more than the reads gain. The lock guards what is
// claimed and how wide, once a batch, and the sleeps of a caller or a worker that waits.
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
    std::size_t position() const { return state_->taken.load(std::memory_order_relaxed); }
    // The path whose result next() returns; nothing when all are taken.
    std::optional<std::string> upcoming() const
    {
        if (position() >= size())
            return std::nullopt;
        std::string path;
        state_->pathOf(position(), path);
        return path;
    }
    // Requests the reading now allows in flight at once.
    std::size_t inFlightAllowed() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->target;
    }

    // Whether next() would return without waiting.
    bool ready() const { return position() < size() && state_->slotOf(position()).ready.load(); }

    // Whether next() would return without waiting, after waiting at most timeout for it.
    bool readyWithin(std::chrono::steady_clock::duration timeout)
    {
        State& s = *state_;
        if (position() >= size())
            return false;
        Slot& slot = s.slotOf(position());
        std::unique_lock lock(s.mutex);
        const Waiting waiting(s);
        return s.resultReady.wait_for(lock, timeout, [&] { return slot.ready.load() || s.cancelled.load(); })
            && slot.ready.load();
    }

    // The result for upcoming() if it has been read, without waiting; what the reader
    // threw for that path is thrown here instead, in its turn.
    std::optional<T> tryNext()
    {
        assert(!state_->cancelled.load() && "tryNext() after cancel()");
        if (position() >= size())
            throw std::out_of_range("read-ahead exhausted");
        if (!state_->slotOf(position()).ready.load())
            return std::nullopt;
        return take();
    }

    // The result for upcoming(), waiting until it is ready; errors as for tryNext().
    T next()
    {
        State& s = *state_;
        assert(!s.cancelled.load() && "next() after cancel()");
        const std::size_t k = position();
        if (k >= size())
            throw std::out_of_range("read-ahead exhausted");
        Slot& slot = s.slotOf(k);
        while (!slot.ready.load(std::memory_order_acquire)) {
            if (!s.callerReads)
                break;
            std::unique_lock lock(s.mutex);
            if (s.claimed.load() == k)
                return readHere(lock);
            // Where the workers read quickly, a caller that would only wait for them reads
            // the next path nobody has claimed: its thread is one more core at work. A read
            // that hung there would hold back what is ready before it, but this caller
            // writes in order and would wait for that read in its turn anyway.
            if (!s.quick.load() || s.claimed.load() >= s.count || s.outstanding() >= s.window)
                break;
            readAheadHere(lock);
        }
        if (slot.ready.load(std::memory_order_acquire))
            return take();
        // A quick read in flight ends sooner than a sleep and a wake-up would take.
        if (s.quick.load(std::memory_order_relaxed) && spinUntilReady(slot))
            return take();
        {
            std::unique_lock lock(s.mutex);
            const Waiting waiting(s);
            s.resultReady.wait(lock, [&] { return slot.ready.load() || s.cancelled.load(); });
        }
        if (!slot.ready.load())
            throw std::logic_error("read-ahead cancelled");
        return take();
    }

    // Called on a worker thread, under the read-ahead's lock, once the result for
    // upcoming() is ready; and once on the cancelling thread by cancel(). It must return
    // at once and call nothing of this object: post a wake-up, no more. An empty function
    // stops the calls; once this returns, the one replaced is no longer running.
    void notifyWhenReady(std::function<void()> notify)
    {
        const std::lock_guard lock(state_->mutex);
        state_->notifying.store(static_cast<bool>(notify));
        state_->notify = std::move(notify);
    }

    // Drops every path not yet started; results of reads in flight are discarded as they
    // come back. Returns at once. next() and tryNext() may not be called afterwards.
    void cancel()
    {
        std::function<void()> notify;
        {
            const std::lock_guard lock(state_->mutex);
            if (state_->cancelled.load())
                return;
            state_->cancelled.store(true);
            notify = std::move(state_->notify);
            state_->notify = nullptr;
            state_->notifying.store(false);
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
        assert(state_->cancelled.load() && "settle() before cancel()");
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

    // Reads quicker than this are claimed in batches (the page cache's): one hand-off a
    // batch, not one a file.
    static constexpr typename Clock::duration quick = std::chrono::microseconds(100);
    static constexpr std::size_t quickBatch = 16;

    // Written by the thread that read it, then ready set; taken and reset by the caller once
    // it sees ready, before the slot can be claimed again.
    struct Slot {
        std::atomic<bool> ready{false};
        std::optional<T> value;
        std::exception_ptr error;
    };

    // Everything the workers touch; they hold it alive for as long as they run.
    struct State {
        State(std::size_t n, PathOf p, Reader r, ReadAheadLimits limits)
            : count(n), pathOf(std::move(p)), read(std::move(r)),
              most(std::max<std::size_t>(1, limits.threads)),
              least(std::clamp<std::size_t>(limits.least, 1, most)),
              window(std::max<std::size_t>(1, limits.window)), callerReads(limits.callerReads),
              ring(std::make_unique<Slot[]>(window)), width(least, most), target(least)
        {
        }
        Slot& slotOf(std::size_t index) { return ring[index % window]; }
        // Claimed and not yet taken by the caller.
        std::size_t outstanding() const { return claimed.load() - taken.load(); }
        // Under the lock: whether a worker may claim more now.
        bool mayClaim() const
        {
            return outstanding() < window && reading < target && !(callerReads && target == 1);
        }

        // Under the lock, once a read has ended at now and is no longer counted in reading.
        // How many workers to start for a wider width.
        std::size_t completed(typename Clock::duration took, typename Clock::time_point now)
        {
            // From zero, not from the first read: that one alone (a cold start, the locale
            // loaded) would keep the batches off a local disk.
            latency = (latency * 7 + took) / 8;
            ++reads;
            quick.store(latency < ReadAhead::quick, std::memory_order_relaxed);
            if (!width.done(reading, now))
                return 0;
            target = width.width();
            spaceFree.notify_all();
            const std::size_t wanted = std::min(target, count - std::min(count, claimed.load()));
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
        const std::unique_ptr<Slot[]> ring; // result i sits in slot i % window
        std::atomic<std::size_t> claimed = 0; // paths handed out to be read, in order; changed under the lock
        std::atomic<std::size_t> taken = 0; // results handed to the caller; changed by the caller alone
        std::size_t workers = 0; // worker threads not yet ended
        std::size_t reading = 0; // claims (a read or a batch) not yet returned
        std::atomic<std::size_t> waiting = 0; // the caller blocked on resultReady, 0 or 1
        std::atomic<std::size_t> waitingForSpace = 0; // workers that may be blocked on spaceFree
        ReadAheadWidth<Clock> width;
        std::size_t target; // requests allowed in flight now: width.width()
        typename Clock::duration latency{}; // running mean of a read's time
        std::size_t reads = 0; // reads measured
        std::atomic<bool> quick = false; // latency below quick: the reads are claimed in batches
        std::atomic<bool> cancelled = false; // set under the lock
        std::atomic<bool> notifying = false; // whether notify is set; changed under the lock
        std::function<void()> notify;
        std::string callerPath; // the caller's own reads' path: only its thread touches it
    };

    // Marks the caller as blocked on resultReady while it is in scope. Set before the
    // caller looks at its slot and read by a worker after it fills one, so that one of the
    // two sees the other.
    struct Waiting {
        explicit Waiting(State& s) : state(s) { state.waiting.fetch_add(1); }
        ~Waiting() { state.waiting.fetch_sub(1); }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
        State& state;
    };

    // Waits a moment for a read in flight, spinning: up to a few quick reads' time.
    static bool spinUntilReady(const Slot& slot)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
        for (;;) {
            for (int i = 0; i < 64; ++i) {
                if (slot.ready.load(std::memory_order_acquire))
                    return true;
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
                _mm_pause();
#else
                std::this_thread::yield();
#endif
            }
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
        }
    }

    // Once slot index holds its result: wakes the caller where it waits for it. Only a
    // caller that waits is woken: on a fast disk nobody is, and a wake-up a file would cost
    // more than the read.
    static void published(State& s, std::size_t index)
    {
        if (s.waiting.load() == 0 && !s.notifying.load())
            return;
        const std::lock_guard lock(s.mutex);
        if (s.cancelled.load() || index != s.taken.load())
            return;
        if (s.waiting.load() > 0)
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
                if (state->cancelled.load())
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

    // The caller's result for position(), once its slot is ready.
    T take()
    {
        State& s = *state_;
        // A notification of this result may still be running on its worker's thread: it ends
        // before the result is handed out, and none comes for it afterwards.
        if (s.notifying.load()) {
            const std::lock_guard lock(s.mutex);
        }
        const std::size_t k = s.taken.load(std::memory_order_relaxed);
        Slot& slot = s.slotOf(k);
        std::optional<T> value = std::move(slot.value);
        const std::exception_ptr error = std::move(slot.error);
        slot.value.reset();
        slot.error = nullptr;
        slot.ready.store(false, std::memory_order_relaxed);
        s.taken.store(k + 1);
        // Workers are woken once half the window is free, not for every result taken:
        // on a fast disk a wake-up a file would cost more than the read.
        if (s.waitingForSpace.load() > 0 && s.outstanding() <= s.window / 2) {
            // Taken once, so that a worker between its look at the window and its sleep
            // is asleep before the wake-up.
            {
                const std::lock_guard lock(s.mutex);
            }
            s.spaceFree.notify_all();
        }
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }

    // The caller's own read of its next path, nothing handed over.
    T readHere(std::unique_lock<std::mutex>& lock)
    {
        State& s = *state_;
        const std::size_t index = s.claimed.load();
        s.claimed.store(index + 1);
        ++s.reading;
        lock.unlock();
        // Read alone, one at a time, the reads need no timing.
        const bool timed = !(s.callerReads && s.most == 1);
        const auto began = timed ? Clock::now() : typename Clock::time_point{};
        std::optional<T> value;
        std::exception_ptr error;
        try {
            s.pathOf(index, s.callerPath);
            value.emplace(s.read(s.callerPath));
        } catch (...) {
            error = std::current_exception();
        }
        const auto ended = timed ? Clock::now() : typename Clock::time_point{};
        lock.lock();
        --s.reading;
        s.taken.store(index + 1);
        const std::size_t more = s.completed(ended - began, ended);
        lock.unlock();
        if (more > 0)
            spawn(state_, more);
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }

    // The caller's read of the first path not yet claimed, into its slot as a worker's. It
    // counts in no width: a worker kept waiting for it would only slow the reading.
    void readAheadHere(std::unique_lock<std::mutex>& lock)
    {
        State& s = *state_;
        const std::size_t index = s.claimed.load();
        s.claimed.store(index + 1);
        lock.unlock();
        Slot& slot = s.slotOf(index);
        const auto began = Clock::now();
        try {
            s.pathOf(index, s.callerPath);
            slot.value.emplace(s.read(s.callerPath));
        } catch (...) {
            slot.error = std::current_exception();
        }
        const auto ended = Clock::now();
        slot.ready.store(true);
        lock.lock();
        const std::size_t more = s.completed(ended - began, ended);
        lock.unlock();
        if (more > 0)
            spawn(state_, more);
    }

    static void work(const std::shared_ptr<State>& state)
    {
        State& s = *state;
        std::string path;
        std::unique_lock lock(s.mutex);
        for (;;) {
            // The ring's invariant: an index is claimed only while claimed - taken < window,
            // so slot index % window has been taken and reset before it is filled again.
            s.waitingForSpace.fetch_add(1);
            s.spaceFree.wait(lock, [&] {
                if (s.cancelled.load() || s.claimed.load() >= s.count || s.mayClaim())
                    return true;
                if (s.outstanding() >= s.window)
                    s.width.stalled();
                return false;
            });
            s.waitingForSpace.fetch_sub(1);
            if (s.cancelled.load() || s.claimed.load() >= s.count)
                break;
            const std::size_t first = s.claimed.load();
            const bool batched = s.reads > 0 && s.latency < quick;
            const std::size_t count = std::min(
                {batched ? quickBatch : std::size_t{1}, s.window - s.outstanding(), s.count - first});
            s.claimed.store(first + count);
            ++s.reading;
            lock.unlock();
            // When each read began and ended, told to the width in order once the batch is done.
            std::array<std::pair<typename Clock::time_point, typename Clock::time_point>, quickBatch> times;
            std::size_t done = 0;
            // Each result is put in its slot as it comes, and a caller waiting for it is
            // woken then, so that a read that hangs holds back no earlier one.
            while (done < count) {
                times[done].first = Clock::now();
                Slot& slot = s.slotOf(first + done);
                try {
                    s.pathOf(first + done, path);
                    slot.value.emplace(s.read(path));
                } catch (...) {
                    slot.error = std::current_exception();
                }
                times[done].second = Clock::now();
                ++done;
                slot.ready.store(true);
                published(s, first + done - 1);
                // A stop between the reads of a batch opens nothing more.
                if (s.cancelled.load())
                    break;
            }
            lock.lock();
            if (s.cancelled.load()) {
                if (--s.reading == 0)
                    s.workersDone.notify_all();
                break;
            }
            // The batch counts as in flight until its last read.
            std::size_t more = 0;
            for (std::size_t i = 0; i < done; ++i) {
                if (i + 1 == done)
                    --s.reading;
                more = std::max(more, s.completed(times[i].second - times[i].first, times[i].second));
            }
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
