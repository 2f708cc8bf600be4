/*
 * Searches the list for the folder, and either reports where it stands or inserts it in front.
 */
#include "core/recent_folders.h"

#include <algorithm>

namespace tandrel {

RecentFolderUpdate recordRecentFolder(std::vector<std::string>& entries, const std::string& folder,
                                      std::size_t limit)
{
    RecentFolderUpdate update;
    const auto known = std::find(entries.begin(), entries.end(), folder);
    if (known != entries.end()) {
        update.selected = static_cast<int>(known - entries.begin());
        return update;
    }
    entries.insert(entries.begin(), folder);
    update.inserted = true;
    // With a limit of 3, a full list has just grown to 4 and loses its last entry.
    if (entries.size() > limit) {
        entries.pop_back();
        update.droppedLast = true;
    }
    return update;
}

} // namespace tandrel
