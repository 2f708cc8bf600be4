// The rules of the recent-folders list: newest first, capped, known folders stay put.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tandrel {

struct RecentFolderUpdate {
    bool inserted = false; // the folder went in as the first entry
    bool droppedLast = false; // the list was over its limit and lost its last entry
    int selected = 0; // the position to select afterwards
};

// Folders are compared as the file system compares them (exactly on Linux).
RecentFolderUpdate recordRecentFolder(std::vector<std::string>& entries, const std::string& folder,
                                      std::size_t limit);

} // namespace tandrel
