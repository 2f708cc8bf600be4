// The version list file: a description line, then one "name,version" line per grid row.
#pragma once

#include "core/cell_store.h"
#include "core/grid_layout.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tandrel {

// A list's description is one line of at most this many characters.
inline constexpr std::size_t maxDescriptionLength = 250;

// Characters as the user counts them: a UTF-8 sequence is one, and in text that is not
// UTF-8 every byte is one.
std::size_t descriptionLength(std::string_view text);
// Whether text can be a description: no line end and at most maxDescriptionLength characters.
bool fitsAsDescription(std::string_view text);

// A reader keeps at most this many characters of an entry's version.
inline constexpr std::size_t maxListedVersionLength = 255;

struct VersionListEntry {
    std::string name;    // trimmed, A to Z lower-cased; empty for a line without a comma
    std::string version; // trimmed, letter case kept
    bool operator==(const VersionListEntry&) const = default;
};

// The name, ",", the version: nothing quoted, nothing trimmed.
std::string FormatVersionListLine(std::string_view name, std::string_view version);

// Splits at the first comma. There is no quoting, so a name holding a comma comes
// back split: its rest joins the version.
VersionListEntry ParseVersionListLine(std::string_view line);

// The file's first line, as the line-reading rule gives it. Throws IoError.
std::string ReadFirstLine(const std::string& path);

// Hands on the list's lines for the grid, each without its line end: the description,
// then File Name and Version of each data row.
template <typename WriteLine>
void forEachVersionListLine(const CellStore& cells, std::string_view description, WriteLine&& writeLine)
{
    writeLine(std::string_view(description));
    for (int row = firstDataRow; row < cells.rowCount(); ++row)
        writeLine(std::string_view(
            FormatVersionListLine(cells.cell(fileNameColumn, row), cells.cell(versionColumn, row))));
}

// Writes forEachVersionListLine's lines. The file is replaced only once all of it is
// written. Throws IoError.
void saveVersionList(const CellStore& cells, const std::string& path, std::string_view description);

} // namespace tandrel
