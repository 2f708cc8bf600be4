// Reads a list of files on a few worker threads ahead of a caller that takes the results
// one by one, in the list's order. On a share or a mounted image every open and every read
// waits for a round trip; with several requests in flight a folder is read at the speed of
// its bandwidth rather than of its latency.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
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
    // path, and never for a path after cancel().
    ReadAhead(std::vector<std::string> paths, Reader read, ReadAheadLimits limits = {})
        : paths_(std::move(paths)), read_(std::move(read)),
          window_(std::max<std::size_t>(1, limits.window)), slots_(window_)
    {
        const std::size_t threads =
            std::min({std::max<std::size_t>(1, limits.threads), window_, paths_.size()});
        workers_.reserve(threads);
        try {
            for (std::size_t i = 0; i < threads; ++i)
                workers_.emplace_back([this] { work(); });
        } catch (...) {
            stop();
            throw;
        }
    }

    // Cancels what is left and waits for the reads in flight: no thread outlives it.
    ~ReadAhead() { stop(); }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    std::size_t size() const { return paths_.size(); }
    // How many results next() has handed out.
    std::size_t position() const { return taken_; }
    // The path whose result next() returns; nothing when all are taken.
    const std::string* upcoming() const { return taken_ < paths_.size() ? &paths_[taken_] : nullptr; }

    // The result for upcoming(), waiting until it is ready. What the reader threw for that
    // path is thrown here instead, in its turn.
    T next()
    {
        std::unique_lock lock(mutex_);
        if (cancelled_)
            throw std::logic_error("read-ahead cancelled");
        if (taken_ >= paths_.size())
            throw std::out_of_range("read-ahead exhausted");
        Slot& slot = slots_[taken_ % window_];
        if (!slot.ready) {
            ++waiting_;
            resultReady_.wait(lock, [&] { return slot.ready || cancelled_; });
            --waiting_;
            if (cancelled_)
                throw std::logic_error("read-ahead cancelled");
        }
        std::optional<T> value = std::move(slot.value);
        const std::exception_ptr error = std::move(slot.error);
        slot = Slot{};
        ++taken_;
        // Workers are woken once half the window is free, not for every result taken:
        // on a fast disk a wake-up a file would cost more than the read.
        if (idle_ > 0 && outstanding() <= window_ / 2)
            spaceFree_.notify_all();
        lock.unlock();
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }

    // Drops every path not yet started; results of reads in flight are discarded as they
    // come back. Returns at once; the destructor waits for those reads. next() may not be
    // called afterwards. size(), position(), upcoming() and next() belong to the thread
    // that takes the results; cancel() may come from any thread.
    void cancel()
    {
        {
            const std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        spaceFree_.notify_all();
        resultReady_.notify_all();
    }

    // cancel(), then waits for the reads in flight: once it returns the reader is called no
    // more. For the thread that takes the results, like the destructor.
    void stop()
    {
        cancel();
        for (auto& worker : workers_) {
            if (worker.joinable())
                worker.join();
        }
    }

private:
    struct Slot {
        bool ready = false;
        std::optional<T> value;
        std::exception_ptr error;
    };

    // Claimed and not yet taken by the caller.
    std::size_t outstanding() const { return claimed_ - taken_; }

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            spaceFree_.wait(lock, [&] {
                return cancelled_ || claimed_ >= paths_.size() || outstanding() < window_;
            });
            --idle_;
            if (cancelled_ || claimed_ >= paths_.size())
                return;
            const std::size_t index = claimed_++;
            lock.unlock();
            Slot result;
            try {
                result.value.emplace(read_(paths_[index]));
            } catch (...) {
                result.error = std::current_exception();
            }
            result.ready = true;
            lock.lock();
            if (cancelled_)
                return;
            slots_[index % window_] = std::move(result);
            if (waiting_ > 0 && index == taken_)
                resultReady_.notify_one();
        }
    }

    const std::vector<std::string> paths_;
    const Reader read_;
    const std::size_t window_;

    std::mutex mutex_;
    std::condition_variable spaceFree_;   // workers wait here for room in the window
    std::condition_variable resultReady_; // the caller waits here for its next result
    std::vector<Slot> slots_;             // result i sits in slot i % window
    std::size_t claimed_ = 0;             // paths handed to workers, in order
    std::size_t taken_ = 0;               // results handed to the caller
    std::size_t idle_ = 0;                // workers waiting for room
    std::size_t waiting_ = 0;             // 1 while the caller waits
    bool cancelled_ = false;
    std::vector<std::thread> workers_;
};

} // namespace tandrel
