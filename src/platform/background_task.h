// Work that may hang on a dead share, run on a thread of its own so that the window keeps
// answering; its outcome comes back on the window's thread.
#pragma once

#include "core/detached_thread.h"
#include "platform/gui_thread.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tandrel {

// A patience that waits for the outcome however long it takes.
inline constexpr auto waitForEver = std::chrono::milliseconds::max();

// One piece of work at a time, on a thread of its own, its outcome handed back on the
// window's thread. A later start() or drop() supersedes it: its outcome is never handed over,
// and a call that never returns is left to its thread. Made and used on the window's thread;
// an outcome that comes after its end is dropped.
template <typename T>
class BackgroundTask {
public:
    // Called with the value, or with the error the work threw.
    using Done = std::function<void(std::optional<T> value, std::exception_ptr error)>;

    BackgroundTask() = default;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask() { drop(); }

    // Starts work. When it ends within patience, its value is returned here or its error
    // thrown here, and done is never called; otherwise nothing is returned and done is called
    // later, from the window's event loop.
    std::optional<T> start(std::function<T()> work, Done done, std::chrono::milliseconds patience)
    {
        drop();
        auto job = std::make_shared<Job>();
        startDetachedThread([job, work = std::move(work)] {
            std::optional<T> value;
            std::exception_ptr error;
            try {
                value.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(job->mutex);
            job->value = std::move(value);
            job->error = std::move(error);
            job->finished = true;
            job->finishedChanged.notify_all();
            if (job->handOver)
                job->handOver();
        });

        std::unique_lock lock(job->mutex);
        if (patience == waitForEver)
            job->finishedChanged.wait(lock, [&] { return job->finished; });
        else
            job->finishedChanged.wait_for(lock, patience, [&] { return job->finished; });
        if (job->finished) {
            // Taken out, so that the work's thread, ending later, holds nothing of it.
            std::optional<T> value = std::move(job->value);
            const std::exception_ptr error = std::exchange(job->error, nullptr);
            lock.unlock();
            if (error)
                std::rethrow_exception(error);
            return value;
        }
        done_ = std::move(done);
        job_ = job;
        job->handOver = [this, alive = std::weak_ptr<char>(alive_), weak = std::weak_ptr<Job>(job)] {
            postToGuiThread([this, alive, weak] {
                if (alive.lock())
                    deliver(weak.lock());
            });
        };
        return std::nullopt;
    }

    // Whether a start() went on without its outcome, still to be handed over.
    bool pending() const { return job_ != nullptr; }

    void drop()
    {
        if (job_) {
            const std::lock_guard lock(job_->mutex);
            job_->handOver = nullptr;
        }
        job_.reset();
        done_ = nullptr;
    }

private:
    struct Job {
        std::mutex mutex;
        std::condition_variable finishedChanged;
        bool finished = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::function<void()> handOver; // set once the owner went on without the outcome
    };

    void deliver(const std::shared_ptr<Job>& job)
    {
        if (!job || job != job_)
            return; // superseded after it was posted
        std::optional<T> value;
        std::exception_ptr error;
        {
            const std::lock_guard lock(job->mutex);
            value = std::move(job->value);
            error = std::exchange(job->error, nullptr);
        }
        Done done = std::move(done_);
        drop();
        done(std::move(value), error);
    }

    // Ends with the task; checked on the window's thread, where the task ends too.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    std::shared_ptr<Job> job_;
    Done done_;
};

} // namespace tandrel
