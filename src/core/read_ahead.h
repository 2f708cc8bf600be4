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
    // Requests in flight at once: enough to hide a network's latency, too few to make a
    // local disk seek to and fro.
    std::size_t threads = 8;
    // Results read ahead of the caller, in flight or waiting: memory stays bounded
    // whatever the folder's size. Wide enough that the workers go on while the caller
    // is busy elsewhere for a moment (painting, its message pump).
    std::size_t window = 32;
};

template <class T>
class ReadAhead {
public:
    using Reader = std::function<T(const std::string& path)>;

    // Starts reading at once. read is called from the worker threads, at most once a
    // path, and never for a path not yet started when cancel() came.
    ReadAhead(std::vector<std::string> paths, Reader read, ReadAheadLimits limits = {})
        : state_(std::make_shared<State>(std::move(paths), std::move(read), limits))
    {
        const std::size_t threads =
            std::min({std::max<std::size_t>(1, limits.threads), state_->window, state_->paths.size()});
        try {
            for (std::size_t i = 0; i < threads; ++i) {
                {
                    const std::lock_guard lock(state_->mutex);
                    ++state_->workers;
                }
                try {
                    std::thread([state = state_] { work(*state); }).detach();
                } catch (...) {
                    const std::lock_guard lock(state_->mutex);
                    --state_->workers;
                    throw;
                }
            }
        } catch (...) {
            cancel();
            throw;
        }
    }

    // Cancels what is left and returns at once; the reads in flight end on their own.
    ~ReadAhead() { cancel(); }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    std::size_t size() const { return state_->paths.size(); }
    // How many results next() has handed out.
    std::size_t position() const { return state_->taken; }
    // The path whose result next() returns; nothing when all are taken.
    const std::string* upcoming() const
    {
        return state_->taken < size() ? &state_->paths[state_->taken] : nullptr;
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
        std::unique_lock lock(state_->mutex);
        assert(!state_->cancelled && "next() after cancel()");
        if (state_->taken >= size())
            throw std::out_of_range("read-ahead exhausted");
        Slot& slot = state_->slotOf(state_->taken);
        state_->resultReady.wait(lock, [&] { return slot.ready || state_->cancelled; });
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
    struct Slot {
        bool ready = false;
        std::optional<T> value;
        std::exception_ptr error;
    };

    // Everything the workers touch; they hold it alive for as long as they run.
    struct State {
        State(std::vector<std::string> p, Reader r, ReadAheadLimits limits)
            : paths(std::move(p)), read(std::move(r)), window(std::max<std::size_t>(1, limits.window)),
              ring(window)
        {
        }
        Slot& slotOf(std::size_t index) { return ring[index % window]; }
        // Claimed and not yet taken by the caller.
        std::size_t outstanding() const { return claimed - taken; }

        const std::vector<std::string> paths;
        const Reader read;
        const std::size_t window;

        std::mutex mutex;
        std::condition_variable spaceFree; // workers wait here for room in the window
        std::condition_variable resultReady; // the caller waits here for its next result
        std::condition_variable workersDone; // stop() and settle() wait here for the workers
        std::vector<Slot> ring; // result i sits in slot i % window
        std::size_t claimed = 0; // paths handed to workers, in order
        std::size_t taken = 0; // results handed to the caller
        std::size_t workers = 0; // worker threads not yet ended
        std::size_t reading = 0; // reads claimed and not yet returned
        bool cancelled = false;
        std::function<void()> notify;
    };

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

    static void work(State& s)
    {
        std::unique_lock lock(s.mutex);
        for (;;) {
            // The ring's invariant: an index is claimed only while claimed - taken < window,
            // so slot index % window has been taken and reset before it is filled again.
            s.spaceFree.wait(lock, [&] {
                return s.cancelled || s.claimed >= s.paths.size() || s.outstanding() < s.window;
            });
            if (s.cancelled || s.claimed >= s.paths.size())
                break;
            const std::size_t index = s.claimed++;
            ++s.reading;
            lock.unlock();
            Slot result;
            try {
                result.value.emplace(s.read(s.paths[index]));
            } catch (...) {
                result.error = std::current_exception();
            }
            result.ready = true;
            lock.lock();
            if (--s.reading == 0 && s.cancelled)
                s.workersDone.notify_all();
            if (s.cancelled)
                break;
            s.slotOf(index) = std::move(result);
            if (index == s.taken) {
                s.resultReady.notify_one();
                if (s.notify)
                    s.notify();
            }
        }
        if (--s.workers == 0)
            s.workersDone.notify_all();
    }

    std::shared_ptr<State> state_;
};

} // namespace tandrel
