/*
 * Sets a saved list's versions beside the grid's own, matched by file name. A merge indexes the
 * data rows in an open-addressed hash table, whose slots hold row numbers while the names stay in
 * the cells. Each entry then fills the old version cell of its row, or of a new row at the end
 * when no name matches. Entries come in one at a time, or through a short queue that fetches
 * memory ahead and must be flushed after the last of them.
 */
#include "core/version_list_merge.h"

#include "core/differs.h"
#include "core/list_compare.h"
#include "core/text_file.h"
#include "core/version_list.h"

#include <functional>

namespace tandrel {

// Stops at the first row from the end that has a version, and keeps the first data row even when
// its version is empty.
void removeTrailingRowsWithoutVersion(CellStore& cells)
{
    int keep = cells.rowCount();
    while (keep > firstDataRow + 1 && cells.cell(versionColumn, keep - 1).empty())
        --keep;
    if (keep == cells.rowCount())
        return;
    // The store shows dropped rows' text again when it grows: blank them first.
    cells.clearRows(keep, cells.rowCount());
    cells.setRowCount(keep);
}

void clearOldVersionColumn(CellStore& cells)
{
    // Starts at row 0, so the title goes too and has to be set again below.
    for (int row = 0; row < cells.rowCount(); ++row)
        cells.setCell(oldVersionColumn, row, {});
    cells.setCell(oldVersionColumn, titleRow, oldVersionTitle);
}

namespace {
// Only a hint, where the compiler knows one.
inline void prefetch([[maybe_unused]] const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#endif
}

std::uint64_t hashOf(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

std::uint32_t tagOf(std::uint64_t hash)
{
    return static_cast<std::uint32_t>(hash >> 32);
}

// A power of two, so that a mask can wrap the probing, and at least twice the rows: 100 rows give
// 256 slots, as 128 is less than 200.
std::size_t tableSizeFor(std::size_t rows)
{
    std::size_t size = 16;
    while (size < 2 * rows)
        size *= 2;
    return size;
}
} // namespace

VersionListMerge::VersionListMerge(CellStore& cells)
    : cells_(cells), slots_(tableSizeFor(static_cast<std::size_t>(cells.rowCount())))
{
    // Ends at 64 less the size's base-2 logarithm: 256 slots give 56, which leaves a hash's top 8
    // bits.
    shift_ = 64;
    for (std::size_t size = slots_.size(); size > 1; size /= 2)
        --shift_;
    // From the top, so that of equal names the first row is the one found. Not the titles:
    // a baseline's entry may be named " File Name" too.
    for (int row = firstDataRow; row < cells.rowCount(); ++row) {
        const std::string& name = cells.cell(fileNameColumn, row);
        const auto hash = hashOf(name);
        const auto slot = find(name, hash);
        if (slots_[slot].row < 0)
            insert(slot, hash, row);
    }
}

// Returns the name's slot, or the empty one where it belongs. The loop ends only because insert
// keeps at least half of the slots empty. Comparing tags first spares reading the cells of most
// other names.
std::size_t VersionListMerge::find(std::string_view name, std::uint64_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    const auto tag = tagOf(hash);
    for (std::size_t i = home(hash);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.row < 0 || (s.tag == tag && cells_.cell(fileNameColumn, s.row) == name))
            return i;
    }
}

void VersionListMerge::insert(std::size_t slot, std::uint64_t hash, int row)
{
    slots_[slot] = {tagOf(hash), row};
    // With 16 slots the ninth name makes 18 and doubles the table. Slot numbers found earlier are
    // void after that.
    if (++used_ * 2 > slots_.size())
        grow();
}

void VersionListMerge::grow()
{
    // A slot's home is the top of its hash, which its tag keeps: no name is read again.
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.row < 0)
            continue;
        std::size_t i = home(std::uint64_t{s.tag} << 32);
        // The names in the table are all different, so the first empty slot will do without
        // comparing.
        while (slots_[i].row >= 0)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

int VersionListMerge::add(std::string name, std::string version)
{
    const auto hash = hashOf(name);
    return add(std::move(name), std::move(version), hash);
}

void VersionListMerge::addSoon(std::string name, std::string version)
{
    // A full queue merges its oldest entry first. Order matters: of two entries with the same
    // name, the later one's version stays.
    if (pendingEnd_ - pendingFirst_ == pipelineDepth)
        flushOne();
    Pending& p = pending_[pendingEnd_++ % pipelineDepth];
    // Hashed before the name is moved away.
    p.hash = hashOf(name);
    p.name = std::move(name);
    p.version = std::move(version);
    prefetch(&slots_[home(p.hash)]);
    // Half the pipeline back, that entry's slot has come in: its row is fetched next.
    if (pendingEnd_ - pendingFirst_ > pipelineDepth / 2)
        prefetchRow(pending_[(pendingEnd_ - 1 - pipelineDepth / 2) % pipelineDepth].hash);
}

// Needed before the rows are read: until then the last entries may still be waiting.
void VersionListMerge::flush()
{
    while (pendingFirst_ != pendingEnd_)
        flushOne();
}

void VersionListMerge::flushOne()
{
    Pending& p = pending_[pendingFirst_++ % pipelineDepth];
    add(std::move(p.name), std::move(p.version), p.hash);
}

void VersionListMerge::prefetchRow(std::uint64_t hash) const
{
    // Only a hint: the lookup itself happens in add(), in the entries' order.
    const std::size_t mask = slots_.size() - 1;
    const auto tag = tagOf(hash);
    for (std::size_t i = home(hash); slots_[i].row >= 0; i = (i + 1) & mask) {
        // The tag alone decides, since comparing names would read the very memory being fetched. A
        // chance match costs a useless fetch, no wrong row.
        if (slots_[i].tag == tag) {
            prefetch(&cells_.cell(fileNameColumn, slots_[i].row));
            prefetch(&cells_.cell(oldVersionColumn, slots_[i].row));
            return;
        }
    }
}

int VersionListMerge::add(std::string name, std::string version, std::uint64_t hash)
{
    const auto slot = find(name, hash);
    int row = slots_[slot].row;
    if (row < 0) {
        row = cells_.rowCount();
        cells_.setRowCount(row + 1);
        cells_.clearRows(row, row + 1);
        cells_.setCell(fileNameColumn, row, std::move(name));
        // Comes after the last use of slot, as it may grow the table.
        insert(slot, hash, row);
    }
    cells_.setCell(oldVersionColumn, row, std::move(version));
    return row;
}

std::string differencesText(int count)
{
    if (count == 0)
        return " No differences";
    if (count == 1)
        return " 1 difference";
    return " " + std::to_string(count) + " differences";
}

int loadVersionList(CellStore& cells, const std::string& path)
{
    ListComparison comparison(cells);
    comparison.load(path);
    return comparison.differences();
}

int mergeVersionList(CellStore& cells, ReadSavedList list)
{
    ListComparison comparison(cells);
    comparison.merge(std::move(list));
    return comparison.differences();
}

} // namespace tandrel
