// Loading a version list into the result grid's cells and comparing it with them.
#pragma once

#include "core/cell_store.h"

#include <string>
#include <unordered_map>

namespace tandrel {

inline constexpr const char* oldVersionTitle = " Old Version";

// Drops the rows at the end whose Version is empty (what an earlier load appended,
// what an aborted scan left unfilled), blanking them first; row 1 always stays.
void removeTrailingRowsWithoutVersion(CellStore& cells);

// Empties the Old Version column, title included, then writes its title again.
void clearOldVersionColumn(CellStore& cells);

// Merges entries into the Old Version column. An entry goes to the first row from
// the top whose File Name equals its name byte for byte, rows appended by this
// merge included; with no such row it appends one. An index finds that row, so a
// merge costs time in proportion to rows plus entries. The cells must not change
// by other means while the merge lives.
class VersionListMerge {
public:
    explicit VersionListMerge(CellStore& cells);

    void add(std::string name, std::string version);

private:
    CellStore& cells_;
    std::unordered_map<std::string, int> firstRow_;
};

// Removes the trailing rows without a version, empties the Old Version column,
// merges the list file's entries and returns the number of differing rows. Throws
// IoError; the entries merged before a failure stay in the cells.
int loadVersionList(CellStore& cells, const std::string& path);

} // namespace tandrel
