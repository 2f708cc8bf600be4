// One reading of a folder's modules, in the listing's order, by the window's scan and the
// command line alike.
#pragma once

#include "core/file_enumerator.h"
#include "core/read_ahead.h"
#include "core/version/module_details.h"
#include "core/version_text.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Everything one open of a module yields. More of it (details, a content hash) is added
// here as optional members, filled by readScannedModule from the same open.
struct ScannedModule {
    ModuleText text;
    std::optional<ModuleDetails> details; // when asked for and the file opened
    std::optional<Found<std::string>> sha256; // the same
};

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
};

// Called on the read-ahead's threads at once: keeps no state.
ScannedModule readScannedModule(const std::string& path, const ModuleReadSettings& settings);
// readScannedModule or a stand-in for it; the same rules apply.
using ModuleReader =
    std::function<ScannedModule(const std::string& path, const ModuleReadSettings& settings)>;

class FolderReading {
public:
    // Starts reading at once. The user's language is read here, once a reading.
    FolderReading(FolderListing listing, DateFormatter formatDate, ModuleReader read = readScannedModule,
                  ReadAheadLimits limits = {}, ModuleExtras extras = {});

    const std::string& folder() const { return listing_.folder; }
    const std::vector<std::string>& names() const { return listing_.names; }
    std::size_t size() const { return listing_.names.size(); }
    // The path read for names()[k].
    std::string path(std::size_t k) const;
    std::uint16_t language() const { return settings_.language; }

    // The path whose result next() returns; nothing once all are taken or after stop().
    const std::string* upcoming() const;
    // The next module's result, in the listing's order, waiting until it is read.
    ScannedModule next();
    // The result for path, the k-th file of the listing relist() gives. When the listing
    // has changed under the reading (path is not the one read next), the reading starts
    // again at k over that listing, so that every row is read from what it now names.
    ScannedModule nextFor(std::size_t k, const std::string& path,
                          const std::function<FolderListing()>& relist);
    // Drops what is not yet read and waits for the reads in flight; no file is opened
    // after it returns. next() may not be called afterwards.
    void stop();

private:
    void startAt(std::size_t k);

    FolderListing listing_;
    ModuleReadSettings settings_;
    ModuleReader read_;
    ReadAheadLimits limits_;
    std::size_t first_ = 0; // the index of the read-ahead's first path
    std::optional<ReadAhead<ScannedModule>> ahead_;
};

} // namespace tandrel
