#include "core/version_list_merge.h"

#include "core/differs.h"
#include "core/text_file.h"
#include "core/version_list.h"

namespace tandrel {

void removeTrailingRowsWithoutVersion(CellStore& cells)
{
    int keep = cells.rowCount();
    while (keep > 2 && cells.cell(versionColumn, keep - 1).empty())
        --keep;
    if (keep == cells.rowCount())
        return;
    // The store shows dropped rows' text again when it grows: blank them first.
    cells.clearRows(keep, cells.rowCount());
    cells.setRowCount(keep);
}

void clearOldVersionColumn(CellStore& cells)
{
    for (int row = 0; row < cells.rowCount(); ++row)
        cells.setCell(oldVersionColumn, row, {});
    cells.setCell(oldVersionColumn, 0, oldVersionTitle);
}

VersionListMerge::VersionListMerge(CellStore& cells) : cells_(cells)
{
    firstRow_.reserve(static_cast<std::size_t>(cells.rowCount()));
    // From the top, so that of equal names the first row is the one kept.
    for (int row = 0; row < cells.rowCount(); ++row)
        firstRow_.emplace(cells.cell(fileNameColumn, row), row);
}

void VersionListMerge::add(std::string name, std::string version)
{
    auto found = firstRow_.find(name);
    if (found == firstRow_.end()) {
        const int row = cells_.rowCount();
        cells_.setRowCount(row + 1);
        cells_.clearRows(row, row + 1);
        cells_.setCell(fileNameColumn, row, name);
        found = firstRow_.emplace(std::move(name), row).first;
    }
    cells_.setCell(oldVersionColumn, found->second, std::move(version));
}

int loadVersionList(CellStore& cells, const std::string& path)
{
    removeTrailingRowsWithoutVersion(cells);
    clearOldVersionColumn(cells);
    TextFileReader reader(path);
    reader.readLine(); // the description
    VersionListMerge merge(cells);
    // Entry by entry, so that a read failure leaves what was merged before it.
    while (!reader.atEnd()) {
        auto entry = ParseVersionListLine(reader.readLine());
        merge.add(std::move(entry.name), std::move(entry.version));
    }
    reader.close();
    return countDifferingRows(cells);
}

} // namespace tandrel
