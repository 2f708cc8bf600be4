// Comparing the result grid's rows with a saved list: what the window's Open does once a
// list is chosen, and what the command line's compare reports.
#pragma once

#include "core/cell_store.h"
#include "core/folder_reading.h"
#include "core/saved_list.h"
#include "core/scanned_module.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tandrel {

// What became of a data row once the list is merged.
enum class RowState : std::uint8_t {
    same,
    onlyInFolder, // a version here, none listed
    onlyInList, // a row the list added
    versionChanged, // both texts given and not the same (or one is a version and the other not)
    contentChanged, // the same version, or no version on either side, and another hash
    machineChanged, // the same version built for another machine
};

// The state's name in the command line's JSON; nothing for same.
const char* rowStateName(RowState state);

// A scanned module's facts, as a baseline's row tells them.
RowFacts scannedFacts(const ScannedModule& module);

// What a list compares beyond texts, learnt from its rows: what to read of a folder for it.
struct ComparedFacts {
    bool facts = false; // its rows tell what their texts are: a folder's rows are read for it too
    bool hashes = false;
    bool machines = false;
    // Takes one row's facts, null for a CSV list's row; false once more rows can tell no more.
    bool add(const RowFacts* row);
    ModuleExtras extras() const { return {.details = machines, .hash = hashes}; }
};

// A saved list's rows read whole, apart from any cells, so that a window can read it on a
// thread of its own and merge it on its own; the failure that ended the reading, if any,
// after the rows read before it.
struct ReadSavedList {
    struct Row {
        std::string name;
        std::string version;
        std::optional<RowFacts> facts; // nothing for a CSV list's row
    };
    std::vector<Row> rows;
    SavedListHead head;
    std::exception_ptr failure;
};
// Never throws the reading's IoError: it goes into failure.
ReadSavedList readSavedListWhole(const std::string& path);

class ListComparison {
public:
    // The cells hold the first side, a scanned folder or a list; firstFacts, when not
    // empty, what it tells of data row firstDataRow + k beyond its text. Its rows are
    // compared by their facts only with a baseline's that tell them too.
    explicit ListComparison(CellStore& cells, std::vector<RowFacts> firstFacts = {});

    // Drops the trailing rows without a version, empties Old Version, and merges the
    // list's entries. Throws IoError; the entries merged before a failure stay merged.
    SavedListHead load(const std::string& path);
    // As load, from a list read beforehand; its failure is thrown once its rows are merged.
    SavedListHead merge(ReadSavedList list);

    // Whether the file read as a CSV list is plainly none: it has entries, yet no line names
    // a module before a comma, or a line holds a NUL, which no name or version text does.
    bool notAVersionList() const { return !baseline_ && entries_ > 0 && (named_ == 0 || nul_); }

    RowState state(int row) const;
    bool differs(int row) const { return state(row) != RowState::same; }
    int differences() const;
    // The rows of the first side; rows from here on the list added.
    int firstRows() const { return firstRows_; }
    // What each side tells of row beyond its text; null where it tells nothing.
    const RowFacts* firstFacts(int row) const;
    const RowFacts* listedFacts(int row) const;
    int rowCount() const { return cells_.rowCount(); }

private:
    // What load and merge share: read hands each row to the callback given, in order.
    SavedListHead mergeRows(const std::function<SavedListHead(const ListedRow&)>& read);

    CellStore& cells_;
    std::vector<RowFacts> first_;
    // A baseline's facts, by row; a row without an entry has no kind.
    std::vector<RowFacts> listed_;
    bool baseline_ = false;
    int firstRows_ = 0;
    std::size_t entries_ = 0;
    std::size_t named_ = 0;
    bool nul_ = false;
};

// A comparison's findings, kept once it is made for a window that paints, tells and steps
// through them afterwards, while its cells stand as the comparison left them.
class ComparedRows {
public:
    // None kept: a row differs as its texts do.
    ComparedRows() = default;
    explicit ComparedRows(const ListComparison& comparison);

    RowState state(const CellStore& cells, int row) const;
    bool differs(const CellStore& cells, int row) const;
    // Why the row differs, in words for those who do not see its colour; empty when it does not.
    std::string words(const CellStore& cells, int row) const;

private:
    bool kept_ = false;
    std::vector<RowState> states_; // by row
    std::unordered_map<int, std::string> words_; // of the rows whose words need their facts
};

} // namespace tandrel
