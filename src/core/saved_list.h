// A saved list as compare reads it: the CSV version list, or the JSON baseline that
// scan --json writes, told apart by content.
#pragma once

#include "core/version_text.h"

#include <functional>
#include <optional>
#include <string>

namespace tandrel {

// What a row tells besides its name and text: a scanned module's or a baseline's row; a
// CSV list's row tells nothing more.
struct RowFacts {
    std::optional<ModuleText::Kind> kind; // whether the text is a version
    std::string sha256; // empty when not given
    std::string machine; // empty when not given
    std::string modified; // a date row's time of change, ISO 8601 UTC; empty when not given
    bool present = false; // set by a comparison for a row a baseline lists
};

// The baseline format this program writes and the newest it reads.
inline constexpr int baselineFormat = 1;

// What the list says of itself.
struct SavedListHead {
    bool baseline = false; // JSON; else a CSV version list, whose rows tell only names and texts
    std::string description; // a CSV list's first line, at most a few hundred bytes of it
    // How a baseline was made, where it says: scan's mask and -r.
    std::optional<std::string> mask;
    std::optional<bool> recursive;
};

// Handed each row as it is read, to be moved from; facts is null for a CSV list's row.
// Returns false to stop the reading there.
using ListedRow = std::function<bool(std::string& name, std::string& version, RowFacts* facts)>;

// Reads the list at path row by row, in bounded memory however large the file. A file whose
// first byte after a byte order mark and blanks is "{" is a baseline and must be one: one
// JSON object whose "rows" is an array, else IoError "not a valid baseline (...)". UTF-8
// and UTF-16 with their byte order marks read as the text they hold; a CSV list is read as
// the window reads it, and a UTF-16 one is refused. A name longer than the longest path is
// cut as the CSV reader cuts it. A baseline of a newer format than baselineFormat is refused. Throws IoError;
// the rows handed on before stay handed on. A reading stopped by row is not checked for what follows.
SavedListHead readSavedList(const std::string& path, const ListedRow& row);

// What tells a saved list apart before it is loaded, at most keep bytes of it: a
// baseline's description, else the file's first line as ReadFirstLine gives it, as it does
// for a file that only begins like a baseline. Reads no further than the first row. Throws IoError.
std::string savedListDescription(const std::string& path, std::size_t keep);

} // namespace tandrel
