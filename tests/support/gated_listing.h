// Listings that go on without the window: while it lives, the lists wait for no listing,
// and a listing or check of a gated folder, a status, a list's read or save of a gated path,
// a save proposal in a gated folder, or a baseline's save of a gated folder or path, blocks
// until the test opens its gate.
#pragma once

#include "core/baseline_writer.h"
#include "core/fs.h"
#include "core/list_compare.h"
#include "core/save_name.h"
#include "core/short_date.h"
#include "core/version_list.h"
#include "core/version_list_merge.h"
#include "platform/background_listing.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tandrel::test {

class GatedListings {
public:
    GatedListings()
    {
        setListingPatience(std::chrono::milliseconds(0));
        auto state = state_;
        setFolderSource(
            {[state](const std::string& folder) {
                 state->pass(folder);
                 auto entries = fs::listFolder(folder);
                 state->listed(folder);
                 return entries;
             },
             [state](const std::string& folder) {
                 state->pass(folder);
                 fs::checkFolderReadable(folder);
             },
             [state](const std::string& path) {
                 state->pass(path);
                 return fs::status(path);
             },
             [state](const std::string& path) {
                 state->pass(path);
                 return readSavedListWhole(path);
             },
             [state](const CellStore& cells, const std::string& path, const std::string& description,
                     const std::function<bool()>& stopped) {
                 state->pass(path);
                 const struct Finished {
                     std::shared_ptr<State> state;
                     std::string path;
                     ~Finished() { state->finished(path); }
                 } finished{state, path};
                 return saveVersionList(cells, path, description, stopped);
             },
             [state](const std::string& scanned, const std::string& folder, std::string_view extension) {
                 state->pass(folder);
                 return proposeSaveName(scanned, folder, extension);
             },
             [state](const BaselineHead& head, const std::string& path,
                     const std::function<bool()>& stopped) {
                 state->pass(head.folder);
                 state->pass(path);
                 const struct Finished {
                     std::shared_ptr<State> state;
                     std::string path;
                     ~Finished() { state->finished(path); }
                 } finished{state, path};
                 return saveHashedBaseline(head, path, shortDateText, stopped);
             }});
    }
    ~GatedListings()
    {
        openAll();
        setFolderSource({});
        setListingPatience(waitUntilListed);
    }
    GatedListings(const GatedListings&) = delete;
    GatedListings& operator=(const GatedListings&) = delete;

    // Listings of folder (and statuses of the path) block from now on, until open(folder).
    void close(const std::string& folder)
    {
        const std::lock_guard lock(state_->mutex);
        state_->gates[folder].open = false;
    }
    void open(const std::string& folder)
    {
        const std::lock_guard lock(state_->mutex);
        state_->gates[folder].open = true;
        state_->changed.notify_all();
    }
    void openAll()
    {
        const std::lock_guard lock(state_->mutex);
        for (auto& [folder, gate] : state_->gates)
            gate.open = true;
        state_->changed.notify_all();
    }
    // How many listings, checks and statuses of folder have reached its gate, and how many
    // listings have returned entries.
    int arrived(const std::string& folder) const
    {
        const std::lock_guard lock(state_->mutex);
        const auto it = state_->gates.find(folder);
        return it == state_->gates.end() ? 0 : it->second.arrived;
    }
    // How many saves to path have ended, written or not.
    int saved(const std::string& path) const
    {
        const std::lock_guard lock(state_->mutex);
        const auto it = state_->gates.find(path);
        return it == state_->gates.end() ? 0 : it->second.saved;
    }
    int listed(const std::string& folder) const
    {
        const std::lock_guard lock(state_->mutex);
        const auto it = state_->gates.find(folder);
        return it == state_->gates.end() ? 0 : it->second.listed;
    }

private:
    struct Gate {
        bool open = true;
        int arrived = 0;
        int listed = 0;
        int saved = 0;
    };
    // Shared with the listings' threads, which may outlive the test's object.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::map<std::string, Gate> gates;

        void pass(const std::string& folder)
        {
            std::unique_lock lock(mutex);
            ++gates[folder].arrived;
            changed.wait(lock, [&] { return gates[folder].open; });
        }
        void finished(const std::string& path)
        {
            const std::lock_guard lock(mutex);
            ++gates[path].saved;
        }
        void listed(const std::string& folder)
        {
            const std::lock_guard lock(mutex);
            ++gates[folder].listed;
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace tandrel::test
