// One reading of a folder's modules, in the listing's order, by the window's scan and the
// command line alike.
#pragma once

#include "core/file_enumerator.h"
#include "core/read_ahead.h"
#include "core/scanned_module.h"
#include "core/version/module_details.h"
#include "core/version_text.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// What to read of a folder: names relative to folder, in the order their rows come.
// A listing is made apart from the reading, so that another way to list (the folder's
// subfolders too, names holding "/") needs a new listing function, not a new reading.
// An empty folder means the names are paths as given.
struct FolderListing {
    std::string folder;
    std::vector<std::string> names;
};

// The folder's files that match mask, as the file list shows them. Throws IoError.
FolderListing listFolderModules(const std::string& folder, std::string_view mask);
// The same for the folder and every folder under it, names holding "/": see
// listMatchingFilesRecursive.
FolderListing listFolderModulesRecursive(const std::string& folder, std::string_view mask,
                                         const UnreadableFolder& unreadable);

// What more than the text to read of each module.
struct ModuleExtras {
    bool details = false;
    bool hash = false;
};

// What stays the same for every module of a reading. Switches for more per-module data
// are added here beside the language.
struct ModuleReadSettings {
    std::uint16_t language = 0;
    DateFormatter formatDate;
    ModuleExtras extras{};
    // The folders held open while the reading lasts; nothing opens every path whole.
    std::shared_ptr<fs::ModuleFolders> folders;
};

// Called on the read-ahead's threads at once: keeps no state.
ScannedModule readScannedModule(const std::string& path, const ModuleReadSettings& settings);
// readScannedModule or a stand-in for it; the same rules apply.
using ModuleReader =
    std::function<ScannedModule(const std::string& path, const ModuleReadSettings& settings)>;

// The read-ahead's limits, bounded by TANDREL_READ_AHEAD where it is set; callerReads
// for a caller that may wait on a read of its own (the command line).
ReadAheadLimits readAheadSetting(bool callerReads);

class FolderReading {
public:
    // Starts reading at once. The user's language is read here, once a reading.
    FolderReading(FolderListing listing, DateFormatter formatDate, ModuleReader read = readScannedModule,
                  ReadAheadLimits limits = readAheadSetting(false), ModuleExtras extras = {});

    const std::string& folder() const { return listing_->folder; }
    const std::vector<std::string>& names() const { return listing_->names; }
    std::size_t size() const { return listing_->names.size(); }
    // The path read for names()[k].
    std::string path(std::size_t k) const;
    // names()[k] moved out, for a caller that keeps it, once its result is taken: no read
    // makes a path from it again. It reads as empty afterwards.
    std::string takeName(std::size_t k);
    std::uint16_t language() const { return settings_.language; }

    // The path whose result next() returns; nothing once all are taken.
    std::optional<std::string> upcoming() const;
    // Whether that result has been read.
    bool ready() const { return ahead_ && ahead_->ready(); }
    // The same, after waiting at most timeout for it.
    bool readyWithin(std::chrono::steady_clock::duration timeout)
    {
        return ahead_ && ahead_->readyWithin(timeout);
    }
    // The next module's result, in the listing's order, waiting until it is read: for a
    // caller that may wait, like the command line.
    ScannedModule next();
    // The result for path, the k-th file of the listing relist() gives. When the listing
    // has changed under the reading (path is not the one read next), the reading starts
    // again at k over that listing, so that every row is read from what it now names.
    ScannedModule nextFor(std::size_t k, const std::string& path,
                          const std::function<FolderListing()>& relist);
    // As nextFor(), but nothing when that result is not read yet; it never waits.
    std::optional<ScannedModule> tryNextFor(std::size_t k, const std::string& path,
                                            const std::function<FolderListing()>& relist);
    // Called on a reading thread once the result the reading waits to hand out is ready,
    // and once by stop(); see ReadAhead::notifyWhenReady. Kept across restarts.
    void notifyWhenReady(std::function<void()> notify);
    // Drops what is not yet read: nothing not yet started is opened. Waits at most
    // patience for the reads in flight, so that where the disk answers no file is opened
    // after the stop; a read that takes longer ends on its own thread, its result dropped.
    // Nothing may be taken afterwards.
    void stop(std::chrono::steady_clock::duration patience = {});

private:
    void startAt(std::size_t k);
    void followListing(std::size_t k, const std::string& path, const std::function<FolderListing()>& relist);

    // Shared with the reads in flight, which make their paths from it: the names are held once.
    std::shared_ptr<FolderListing> listing_;
    ModuleReadSettings settings_;
    ModuleReader read_;
    ReadAheadLimits limits_;
    std::function<void()> notify_;
    std::size_t first_ = 0; // the index of the read-ahead's first path
    std::optional<ReadAhead<ScannedModule>> ahead_;
};

} // namespace tandrel
