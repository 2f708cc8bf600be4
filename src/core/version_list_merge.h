// Loading a version list into the result grid's cells and comparing it with them.
#pragma once

#include "core/cell_store.h"
#include "core/grid_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// Drops the rows at the end whose Version is empty (what an earlier load appended,
// what an aborted scan left unfilled), blanking them first; the first data row always stays.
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

    // Returns the entry's row.
    int add(std::string name, std::string version);

private:
    friend class ListComparison;
    // The load's way to add: the entry waits a few entries behind the newest while its
    // slot and then its row come in from memory, as over a hundred thousand rows a lookup
    // would otherwise wait for memory at every entry. Entries are added in their order, as
    // by add(); flush() adds those still waiting, and must come before the cells are read.
    void addSoon(std::string name, std::string version);
    void flush();

    // An open-addressing table of row numbers: the names stay in the cells, so the
    // index copies none of them and a probe touches one array.
    struct Slot {
        std::uint32_t tag = 0; // the hash's high half, to skip most unequal names unread
        std::int32_t row = -1; // -1: free
    };
    // The slot holding name's row, or the free slot where it belongs.
    std::size_t find(std::string_view name, std::uint64_t hash) const;
    void insert(std::size_t slot, std::uint64_t hash, int row);
    void grow();
    int add(std::string name, std::string version, std::uint64_t hash);
    void prefetchRow(std::uint64_t hash) const;
    void flushOne();

    struct Pending {
        std::string name;
        std::string version;
        std::uint64_t hash = 0;
    };
    // Far enough ahead to cover a trip to memory, near enough that the slots fetched
    // are still cached when they are used.
    static constexpr std::size_t pipelineDepth = 16;

    CellStore& cells_;
    // A name's first slot: the top bits of its hash, so that the tag alone places a slot
    // in a table twice as large (up to 2^32 slots).
    std::size_t home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_); }

    std::vector<Slot> slots_;
    int shift_ = 64; // 64 less the table's bits
    std::size_t used_ = 0;
    std::array<Pending, pipelineDepth> pending_; // [pendingFirst_, pendingEnd_), mod depth
    std::size_t pendingFirst_ = 0;
    std::size_t pendingEnd_ = 0;
};

// The status text for a count of differing rows: " No differences", " 1 difference",
// " 12 differences".
std::string differencesText(int count);

// Removes the trailing rows without a version, empties the Old Version column,
// merges the saved list's entries (ListComparison::load) and returns the number of
// differing rows. Throws IoError; the entries merged before a failure stay in the cells.
int loadVersionList(CellStore& cells, const std::string& path);

struct ReadSavedList;
// What loadVersionList does with a list read beforehand (readSavedListWhole); its failure
// is thrown once its rows are merged.
int mergeVersionList(CellStore& cells, ReadSavedList list);

} // namespace tandrel
