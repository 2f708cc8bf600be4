// A module reader that holds one file's read, as a share that stopped answering does.
#pragma once

#include "core/folder_reading.h"
#include "core/fs.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tandrel::test {

// A stand-in for the module reader whose read of one file does not return until the test
// releases it, as on a share that stopped answering. Shared with the reads, which may
// outlive the scan.
class HeldRead {
public:
    HeldRead(std::string heldName, std::function<void()> whenHeld) : state_(std::make_shared<State>())
    {
        state_->heldName = std::move(heldName);
        state_->whenHeld = std::move(whenHeld);
    }
    ModuleReader reader() const
    {
        return [state = state_](const std::string& path, const ModuleReadSettings& settings) {
            std::unique_lock lock(state->mutex);
            state->read.push_back(fs::lastComponent(path));
            if (fs::lastComponent(path) == state->heldName) {
                state->held = true;
                state->whenHeld();
                state->changed.wait(lock, [&] { return state->released; });
                state->held = false;
                state->changed.notify_all();
            }
            lock.unlock();
            return readScannedModule(path, settings);
        };
    }
    bool held() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->held;
    }
    std::vector<std::string> read() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->read;
    }
    // Lets the held read return and waits until it has.
    bool release()
    {
        std::unique_lock lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
        return state_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return !state_->held; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::string heldName;
        std::function<void()> whenHeld;
        bool held = false;
        bool released = false;
        std::vector<std::string> read;
    };
    std::shared_ptr<State> state_;
};

} // namespace tandrel::test
