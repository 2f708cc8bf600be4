// The version list file: a description line, then one "name,version" line per grid row.
#pragma once

#include "core/cell_store.h"
#include "core/grid_layout.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// A list's description is one line of at most this many characters.
inline constexpr std::size_t maxDescriptionLength = 250;

// Characters as the user counts them: a UTF-8 sequence is one, and in text that is not
// UTF-8 every byte is one.
std::size_t descriptionLength(std::string_view text);
// Whether text can be a description: no line end, no Ctrl+Z, at most maxDescriptionLength
// characters.
bool fitsAsDescription(std::string_view text);

// A reader keeps at most this many characters of an entry's version.
inline constexpr std::size_t maxListedVersionLength = 255;

struct VersionListEntry {
    std::string name; // trimmed, A to Z lower-cased; empty for a line without a comma
    std::string version; // trimmed, letter case kept
    bool operator==(const VersionListEntry&) const = default;
};

// The name, ",", the version: nothing quoted, nothing trimmed.
std::string FormatVersionListLine(std::string_view name, std::string_view version);

// Splits at the first comma. There is no quoting, so a name holding a comma comes
// back split: its rest joins the version.
VersionListEntry ParseVersionListLine(std::string_view line);

// The file's first line, as the line-reading rule gives it, at most keep bytes of it.
// Throws IoError.
std::string ReadFirstLine(const std::string& path, std::size_t keep = std::string::npos);

class TextFileReader;
// The next entry of a list, keeping at most a few kilobytes of its line whatever its
// length. A name is trimmed before anything is cut; one longer than the longest path is
// no module's, and stands cut, with a "/" and a hash of the whole that no file name
// holds, so that it matches no row and two such names stay apart. Its version is kept.
// buffer's storage is reused from line to line.
VersionListEntry readVersionListEntry(TextFileReader& reader, std::string& buffer);

// Whether the reader would take the byte as a line end or as the end of the text.
constexpr bool endsListLine(char c)
{
    return c == '\r' || c == 26;
}

// A field as it can be written without touching another row: each byte that would
// end the line, and each blank or control at either end (the reader trims them, so
// "kernel.dll " would read as "kernel.dll"), becomes "//" and its octal code. No name
// holds "//", not even a path of a recursive scan, which never has an empty part, so
// such a row shows as a difference on the next compare.
std::string listField(std::string_view text);

// The data rows whose name or version listField changes.
std::vector<int> rowsWrittenChanged(const CellStore& cells);

// The list's first line: the description, each byte that would end the line a blank.
std::string descriptionLine(std::string_view description);

// One row's line as listField writes it, without its line end; changed when listField
// changed the name or the version.
struct WrittenRow {
    std::string line;
    bool changed = false;
};
WrittenRow versionListLine(std::string_view name, std::string_view version);

// Hands on the list's lines for the grid, each without its line end: the description,
// then File Name and Version of rows 1 and up, as listField writes them.
template <typename WriteLine>
void forEachVersionListLine(const CellStore& cells, std::string_view description, WriteLine&& writeLine)
{
    writeLine(std::string_view(descriptionLine(description)));
    for (int row = firstDataRow; row < cells.rowCount(); ++row)
        writeLine(std::string_view(
            versionListLine(cells.cell(fileNameColumn, row), cells.cell(versionColumn, row)).line));
}

// Writes forEachVersionListLine's lines. The file is replaced only once all of it is
// written, and not at all when stopped answers true then: the target stays as it was.
// Returns rowsWrittenChanged. Throws IoError, or Error when stopped.
std::vector<int> saveVersionList(const CellStore& cells, const std::string& path,
                                 std::string_view description, const std::function<bool()>& stopped = {});

} // namespace tandrel
