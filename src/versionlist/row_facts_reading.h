// What a baseline compares beyond its texts (kind, hash, machine), read for the grid's
// scanned rows on the read-ahead: the window's thread only takes the results as they come.
#pragma once

#include "core/folder_reading.h"
#include "core/saved_list.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tandrel {

class RowFactsReading {
public:
    // How many of the modules are read so far, of how many.
    using Progress = std::function<void(std::size_t read, std::size_t count)>;
    // The facts by data row (index row - firstDataRow), a row not read having none; or what
    // the reader threw, which ended the reading.
    using Done = std::function<void(std::vector<RowFacts> facts, std::exception_ptr error)>;

    RowFactsReading() = default;
    ~RowFactsReading();
    RowFactsReading(const RowFactsReading&) = delete;
    RowFactsReading& operator=(const RowFactsReading&) = delete;

    // Reads listing's modules; rows[j] is the data row whose module listing.names[j] names.
    // progress and done are called from the window's event loop, done once all are read.
    void start(FolderListing listing, std::vector<int> rows, ModuleExtras extras, ModuleReader read,
               Progress progress, Done done);
    // Nothing not yet started is opened, a read in flight is waited for only a moment, and
    // done is not called. Whether a reading was running.
    bool stop();
    bool running() const { return reading_.has_value(); }

private:
    // One reading's wake-ups: a stale one, posted before a stop, finds its reading gone,
    // and one posted before the end of this object finds no owner.
    struct WakeUp {
        std::atomic<bool> posted{false};
        RowFactsReading* owner = nullptr; // touched on the window's thread only
    };
    static void post(const std::shared_ptr<WakeUp>& wakeUp);

    void wake(const std::shared_ptr<WakeUp>& wakeUp);
    // Takes the results read so far; whether all are taken.
    bool takeReady();

    std::optional<FolderReading> reading_;
    std::shared_ptr<WakeUp> wakeUp_;
    std::vector<int> rows_;
    std::vector<RowFacts> facts_;
    std::size_t taken_ = 0;
    Progress progress_;
    Done done_;
};

} // namespace tandrel
