// Folder listings for the folder and file lists, made on a thread of their own: a folder on
// a slow share or a hung mount must not freeze the window. A listing that comes within a
// moment is used at once, so a local folder looks as if listed on the spot.
#pragma once

#include "core/baseline_writer.h"
#include "core/cell_store.h"
#include "core/fs.h"
#include "core/list_compare.h"
#include "core/version_list_merge.h"
#include "platform/background_task.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    // A version list read whole, as readSavedListWhole does.
    std::function<ReadSavedList(const std::string& path)> readList;
    // The grid written as a version list, as saveVersionList does.
    std::function<std::vector<int>(const CellStore& cells, const std::string& path,
                                   const std::string& description, const std::function<bool()>& stopped)>
        saveList;
    // The name Save proposes in folder, as proposeSaveName does.
    std::function<std::string(const std::string& scanned, const std::string& folder,
                              std::string_view extension)>
        proposeName;
    // The folder read and written as a baseline with hashes, as saveHashedBaseline does.
    std::function<std::vector<UnreadModule>(const BaselineHead& head, const std::string& path,
                                            const std::function<bool()>& stopped)>
        saveBaseline;
};
const FolderSource& folderSource();
// An empty member restores the file system's.
void setFolderSource(FolderSource source);

// How long a list waits for its listing before the window goes on without it.
inline constexpr auto waitUntilListed = waitForEver;
std::chrono::milliseconds listingPatience();
void setListingPatience(std::chrono::milliseconds patience);

} // namespace tandrel
