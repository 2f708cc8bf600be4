/*
 * Sets the modules of a folder against a saved list, row by row. load() and merge() both go
 * through mergeRows(), which merges the list's entries into the cells and keeps the facts they
 * bring in listed_. state() then weighs a row's two texts and the facts of both sides and picks
 * one RowState. first_ and listed_ are indexed by row less firstDataRow, so rows must keep their
 * places after a merge. ComparedRows keeps a copy of the states, or works from the texts alone
 * when it has none.
 */
#include "core/list_compare.h"

#include "core/differs.h"
#include "core/error.h"
#include "core/grid_layout.h"
#include "core/text.h"
#include "core/version/module_details.h"
#include "core/version_list_merge.h"

#include <utility>

namespace tandrel {

// Gives null for RowState::same, so callers must test the result before using it as text.
const char* rowStateName(RowState state)
{
    switch (state) {
    case RowState::same: break;
    case RowState::onlyInFolder: return "only_in_folder";
    case RowState::onlyInList: return "only_in_list";
    case RowState::versionChanged: return "changed";
    case RowState::contentChanged: return "content";
    case RowState::machineChanged: return "machine";
    }
    return nullptr;
}

RowFacts scannedFacts(const ScannedModule& module)
{
    RowFacts facts;
    facts.kind = module.text.kind;
    // A hash is taken only when both layers hold something; otherwise it stays empty, which
    // state() treats as not known.
    if (module.sha256 && *module.sha256)
        facts.sha256 = **module.sha256;
    if (module.details && module.details->kind)
        facts.machine = machineName(*module.details->kind);
    if (module.text.kind == ModuleText::Kind::date && module.text.modifiedSeconds)
        facts.modified = isoUtcTime(*module.text.modifiedSeconds);
    return facts;
}

// Returns false once a hash and a machine have both been seen: all three flags are then set and
// further rows can change nothing. A null row changes no flag.
bool ComparedFacts::add(const RowFacts* row)
{
    if (!row)
        return true;
    facts = true;
    hashes = hashes || !row->sha256.empty();
    machines = machines || !row->machine.empty();
    return !(hashes && machines);
}

ListComparison::ListComparison(CellStore& cells, std::vector<RowFacts> firstFacts)
    : cells_(cells), first_(std::move(firstFacts))
{
}

ReadSavedList readSavedListWhole(const std::string& path)
{
    ReadSavedList list;
    try {
        list.head = readSavedList(path, [&](std::string& name, std::string& version, RowFacts* facts) {
            list.rows.push_back({std::move(name), std::move(version),
                                 facts ? std::optional(std::move(*facts)) : std::nullopt});
            return true;
        });
    } catch (const IoError&) {
        // The failure is kept beside the rows read before it, so merge() can still merge those and
        // then throw it again. Exceptions other than IoError pass straight through.
        list.failure = std::current_exception();
    }
    return list;
}

SavedListHead ListComparison::load(const std::string& path)
{
    return mergeRows([&](const ListedRow& row) { return readSavedList(path, row); });
}

// Replays the kept rows and then the failure, so mergeRows() sees the same sequence as from a
// direct read. The list is taken by value because its strings are moved out.
SavedListHead ListComparison::merge(ReadSavedList list)
{
    return mergeRows([&](const ListedRow& row) {
        for (ReadSavedList::Row& r : list.rows)
            row(r.name, r.version, r.facts ? &*r.facts : nullptr);
        if (list.failure)
            std::rethrow_exception(list.failure);
        return list.head;
    });
}

SavedListHead ListComparison::mergeRows(const std::function<SavedListHead(const ListedRow&)>& read)
{
    removeTrailingRowsWithoutVersion(cells_);
    clearOldVersionColumn(cells_);
    // Counted after the clean-up and before the first entry is merged, so that rows from
    // firstRows_ on are those the list added.
    firstRows_ = cells_.rowCount();
    listed_.clear();
    baseline_ = false;
    entries_ = named_ = 0;
    nul_ = false;
    VersionListMerge merge(cells_);
    try {
        SavedListHead head = read([&](std::string& name, std::string& version, RowFacts* facts) {
            // An entry without facts needs no row number, so it can wait in addSoon() until
            // flush(). One with facts goes through add(), whose result says which slot of listed_
            // is its own.
            if (!facts) {
                ++entries_;
                named_ += !name.empty();
                nul_ =
                    nul_ || name.find('\0') != std::string::npos || version.find('\0') != std::string::npos;
                merge.addSoon(std::move(name), std::move(version));
                return true;
            }
            // Set at the first entry with facts, so a read that fails later still leaves it true;
            // a read that succeeds replaces it with head.baseline.
            baseline_ = true;
            const auto k =
                static_cast<std::size_t>(merge.add(std::move(name), std::move(version)) - firstDataRow);
            // An entry at row firstDataRow + 3 gets k = 3 and makes listed_ at least 4 long. Slots
            // in between may have no entry, which is why listedFacts() tests present.
            if (listed_.size() <= k)
                listed_.resize(k + 1);
            // Of entries with one name the last one's facts stand, as its text does.
            listed_[k] = std::move(*facts);
            listed_[k].present = true;
            return true;
        });
        merge.flush();
        baseline_ = head.baseline;
        return head;
    } catch (...) {
        merge.flush(); // a read failure leaves every entry before it merged
        throw;
    }
}

const RowFacts* ListComparison::firstFacts(int row) const
{
    // For a row below firstDataRow the cast wraps to a huge number, but the row test comes before
    // k is used.
    const auto k = static_cast<std::size_t>(row - firstDataRow);
    return row >= firstDataRow && row < firstRows_ && k < first_.size() ? &first_[k] : nullptr;
}

// The pointer leads into listed_, so the next load() or merge() ends its validity.
const RowFacts* ListComparison::listedFacts(int row) const
{
    const auto k = static_cast<std::size_t>(row - firstDataRow);
    return row >= firstDataRow && k < listed_.size() && listed_[k].present ? &listed_[k] : nullptr;
}

// The tests run from presence through version and machine to content, and the first that finds a
// difference names the state.
RowState ListComparison::state(int row) const
{
    if (row < firstDataRow)
        return RowState::same;
    const std::string& version = cells_.cell(versionColumn, row);
    const std::string& oldVersion = cells_.cell(oldVersionColumn, row);
    const bool sameText = version == oldVersion;
    // The list added this row, so the folder has no module for it; with equal texts, such as two
    // empty ones, it still counts as the same.
    if (row >= firstRows_)
        return sameText ? RowState::same : RowState::onlyInList;
    const RowFacts* listed = listedFacts(row);
    // A CSV list's empty version is no entry: the row is the folder's alone, as the window shows it.
    if (!listed && (baseline_ || oldVersion.empty()))
        return sameText ? RowState::same : RowState::onlyInFolder;
    const RowFacts* first = firstFacts(row);
    // Where one side tells only its text, texts are compared as the window compares them.
    if (!listed || !first || !listed->kind || !first->kind)
        return sameText ? RowState::same : RowState::versionChanged;
    // Where both tell what their text is, a module without a version is compared by its
    // content, never by the date that stands for it, whose form follows the locale.
    const bool firstVersion = *first->kind == ModuleText::Kind::version;
    const bool listedVersion = *listed->kind == ModuleText::Kind::version;
    // Versions "1.2" and "1.3" end here, before machine or hash is looked at. Two date rows with
    // different texts go on.
    if (firstVersion != listedVersion || (firstVersion && !sameText))
        return RowState::versionChanged;
    // Tested ahead of the hashes, which would otherwise report a changed machine as merely other
    // content. An empty machine on either side skips the test.
    if (!first->machine.empty() && !listed->machine.empty() && first->machine != listed->machine)
        return RowState::machineChanged;
    // Two known hashes settle the matter: equal ones give the same state even where the times of
    // change differ.
    if (!first->sha256.empty() && !listed->sha256.empty())
        return first->sha256 == listed->sha256 ? RowState::same : RowState::contentChanged;
    // Without hashes a date row is compared by its time of change, the same in any locale.
    if (!firstVersion && !first->modified.empty() && !listed->modified.empty()
        && first->modified != listed->modified)
        return RowState::versionChanged;
    return RowState::same;
}

int ListComparison::differences() const
{
    int count = 0;
    for (int row = firstDataRow; row < cells_.rowCount(); ++row)
        count += differs(row);
    return count;
}

namespace {

// Either pointer may be null; the machine text then leaves that side's name empty. With "x64" in
// first and "x86" in listed it reads "Differs: machine x64, was x86".
std::string wordsFor(RowState state, const RowFacts* first, const RowFacts* listed)
{
    switch (state) {
    case RowState::same: break;
    case RowState::onlyInFolder: return "Differs: missing from the list";
    case RowState::onlyInList: return "Differs: missing from the folder";
    case RowState::versionChanged: return "Differs from the list";
    case RowState::contentChanged:
        return first && first->kind == ModuleText::Kind::version ? "Differs: same version, other content"
                                                                 : "Differs: other content";
    case RowState::machineChanged:
        return "Differs: machine " + (first ? first->machine : std::string()) + ", was "
            + (listed ? listed->machine : std::string());
    }
    return {};
}

} // namespace

ComparedRows::ComparedRows(const ListComparison& comparison) : kept_(true)
{
    states_.resize(static_cast<std::size_t>(comparison.rowCount()));
    for (int row = firstDataRow; row < comparison.rowCount(); ++row) {
        const RowState state = comparison.state(row);
        states_[static_cast<std::size_t>(row)] = state;
        // Only these two states need facts for their words, so those are made now, while the
        // comparison is at hand. The other words follow from the state alone.
        if (state == RowState::contentChanged || state == RowState::machineChanged)
            words_[row] = wordsFor(state, comparison.firstFacts(row), comparison.listedFacts(row));
    }
}

RowState ComparedRows::state(const CellStore& cells, int row) const
{
    // Kept states are a snapshot and ignore later changes to the cells. Rows past their end fall
    // through to the texts.
    if (kept_ && row >= 0 && static_cast<std::size_t>(row) < states_.size())
        return states_[static_cast<std::size_t>(row)];
    // The texts alone: as a CSV list's rows compare.
    if (!rowDiffers(cells, row))
        return RowState::same;
    // The texts are known to differ, so one empty side means the other has text: "" against an old
    // "1.0" is only in the list, "1.0" against "" only in the folder.
    if (cells.cell(versionColumn, row).empty())
        return RowState::onlyInList;
    if (cells.cell(oldVersionColumn, row).empty())
        return RowState::onlyInFolder;
    return RowState::versionChanged;
}

bool ComparedRows::differs(const CellStore& cells, int row) const
{
    return state(cells, row) != RowState::same;
}

std::string ComparedRows::words(const CellStore& cells, int row) const
{
    if (const auto found = words_.find(row); found != words_.end())
        return found->second;
    // Null facts are enough here, since the constructor stored words for each kept state that
    // needs them and the texts alone never give such a state.
    return wordsFor(state(cells, row), nullptr, nullptr);
}

} // namespace tandrel
