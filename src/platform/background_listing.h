// Folder listings for the folder and file lists, made on a thread of their own: a folder on
// a slow share or a hung mount must not freeze the window. A listing that comes within a
// moment is used at once, so a local folder looks as if listed on the spot.
#pragma once

#include "core/detached_thread.h"
#include "core/fs.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandrel {

// Where the window asks about folders and paths: the file system, or a test's stand-in. All
// are called on a thread of their own and throw IoError.
struct FolderSource {
    std::function<std::vector<fs::DirEntry>(const std::string& folder)> list;
    // Throws unless the folder can be listed; lists nothing.
    std::function<void(const std::string& folder)> check;
    // As fs::status: nothing when the path names no entry.
    std::function<std::optional<fs::FileStatus>(const std::string& path)> status;
};
const FolderSource& folderSource();
// An empty member restores the file system's.
void setFolderSource(FolderSource source);

// How long a list waits for its listing before the window goes on without it.
inline constexpr auto waitUntilListed = std::chrono::milliseconds::max();
std::chrono::milliseconds listingPatience();
void setListingPatience(std::chrono::milliseconds patience);

// One piece of work at a time, on a thread of its own, its outcome handed back on the
// owner's thread. A later start() or drop() supersedes it: its outcome is never handed over,
// and a call that never returns is left to its thread.
template <typename T>
class BackgroundTask {
public:
    // Called with the value, or with the error the work threw.
    using Done = std::function<void(std::optional<T> value, std::exception_ptr error)>;

    explicit BackgroundTask(QObject* owner) : owner_(owner) {}
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask() { drop(); }

    // Starts work. When it ends within listingPatience(), its value is returned here or its
    // error thrown here, and done is never called; otherwise nothing is returned and done is
    // called later, from the owner's event loop.
    std::optional<T> start(std::function<T()> work, Done done)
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
        const auto patience = listingPatience();
        if (patience == waitUntilListed)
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
        job->handOver = [this, owner = owner_, weak = std::weak_ptr<Job>(job)] {
            QMetaObject::invokeMethod(
                owner, [this, weak] { deliver(weak.lock()); }, Qt::QueuedConnection);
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

    QObject* owner_;
    std::shared_ptr<Job> job_;
    Done done_;
};

} // namespace tandrel
