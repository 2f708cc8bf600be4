// Loading a version list into the Old Version column and counting the differences.
#include "app/form1.h"
#include "core/grid_layout.h"
#include "core/list_compare.h"
#include "core/text.h"
#include "core/version_list_merge.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/status_box.h"
#include "platform/string_grid.h"
#include "platform/timer.h"
#include "scan/scan_flags.h"
#include "versionlist/info.h"
#include "versionlist/list_dialogs.h"

#include <algorithm>
#include <memory>

namespace tandrel {

void TForm1::OpenBtnClick(Object*)
{
    setDescriptionWindow("info from file", false);
    if (const std::optional<std::string> path = versionLists().runOpenDialog())
        versionLists().load(*path);
}

void VersionListDialogs::load(const std::string& path)
{
    // The latest choice is the one loaded: a list still being read is dropped, and so is
    // a comparison still reading the folder for another.
    reading_.drop();
    factsReading_.stop();
    deferredList_.reset();
    startList_.reset();
    if (Scanning) {
        deferredLoad_ = path;
        return;
    }
    compareWith(path);
}

void VersionListDialogs::loadAfterScanOf(const std::string& folder, const std::string& path)
{
    startList_ = StartList{folder, path, Scanning};
    // Its folder listed and scanned while the list's name was being looked at.
    if (!Scanning && Ready && !form_.WaitTimer->isActive() && !form_.DirectoryList->listing()
        && form_.FileListBox->directory() == folder)
        load(path);
}

bool VersionListDialogs::applyStartList()
{
    if (form_.FileListBox->directory() != startList_->folder) {
        // Only the scan already running when the list was named may come first.
        if (!std::exchange(startList_->scanRunning, false))
            startList_.reset();
        return false;
    }
    // Its folder is about to be scanned again: the comparison waits for that scan.
    if (form_.WaitTimer->isActive())
        return false;
    const std::string path = std::exchange(startList_, std::nullopt)->path;
    compareWith(path);
    return true;
}

void VersionListDialogs::applyDeferredLoad()
{
    if (startList_ && applyStartList())
        return;
    if (deferredLoad_.empty() && !deferredList_)
        return;
    const std::string path = std::exchange(deferredLoad_, std::string());
    std::optional<ReadSavedList> list = std::exchange(deferredList_, std::nullopt);
    // A folder change stopped the scan and the next one is due: its rows are not the ones
    // the list was chosen for, and that scan would clear the comparison anyway.
    if (form_.WaitTimer->isActive())
        return;
    if (list) {
        statusBefore_ = form_.Status->text();
        merge(std::move(*list));
    } else {
        compareWith(path);
    }
}

void VersionListDialogs::compareWith(const std::string& path)
{
    statusBefore_ = form_.Status->text();
    form_.Status->setText(" Comparing versions");
    // Read on a thread of its own, as the list may lie on a dead share; merged here.
    auto list = reading_.start([read = folderSource().readList, path] { return read(path); },
                               [this](std::optional<ReadSavedList> late, std::exception_ptr error) {
                                   guarded([&] {
                                       if (error)
                                           std::rethrow_exception(error);
                                       // A scan started while it was read: merged now, its
                                       // rows would mix with the scan's.
                                       if (Scanning)
                                           deferredList_ = std::move(*late);
                                       else
                                           merge(std::move(*late));
                                   });
                               },
                               listingPatience());
    if (list)
        merge(std::move(*list));
}

bool VersionListDialogs::stopComparing()
{
    return factsReading_.stop();
}

void VersionListDialogs::merge(ReadSavedList list)
{
    ComparedFacts compared;
    for (const ReadSavedList::Row& row : list.rows)
        if (!compared.add(row.facts ? &*row.facts : nullptr))
            break;
    if (!compared.facts) {
        mergeWith(std::move(list), {});
        return;
    }
    // A baseline tells more than texts: the scanned rows' modules are read for it as
    // compare reads them, away from this thread, as a share may answer slowly or not at all.
    // The rows are those of the scan; the file list names their files as found.
    FolderListing listing{form_.FileListBox->directory(), {}};
    std::vector<int> rows;
    const StringGrid& grid = *form_.DataGrid;
    const int files = std::min(form_.FileListBox->count(), grid.rowCount() - firstDataRow);
    for (int k = 0; k < files; ++k) {
        const int row = rowOfFile(k);
        std::string name = form_.FileListBox->item(k);
        if (grid.cell(versionColumn, row).empty() || grid.cell(fileNameColumn, row) != lowerAscii(name))
            continue;
        listing.names.push_back(std::move(name));
        rows.push_back(row);
    }
    form_.Status->setText(" Comparing versions");
    auto pending = std::make_shared<ReadSavedList>(std::move(list));
    factsReading_.start(
        std::move(listing), std::move(rows), compared.extras(), form_.moduleReader(),
        [this](std::size_t read, std::size_t count) {
            form_.Status->setText(" Comparing: " + std::to_string(read) + " files of " + std::to_string(count)
                                  + " read");
        },
        [this, pending](std::vector<RowFacts> facts, std::exception_ptr error) {
            guarded([&] {
                if (error) {
                    form_.Status->setText(statusBefore_);
                    std::rethrow_exception(error);
                }
                mergeWith(std::move(*pending), std::move(facts));
            });
        });
}

void VersionListDialogs::mergeWith(ReadSavedList list, std::vector<RowFacts> scannedFacts)
{
    const auto status = [this](const std::string& text) { form_.Status->setText(text); };
    struct Outcome {
        int differences;
        bool notAList;
    };
    Outcome outcome{};
    // Until this comparison is made, the rows differ as their texts do: a failed one keeps
    // nothing of an earlier one.
    form_.keepComparedRows({});
    try {
        outcome = form_.DataGrid->mutateCells([&](CellStore& cells) {
            ListComparison comparison(cells, std::move(scannedFacts));
            comparison.merge(std::move(list));
            form_.keepComparedRows(ComparedRows(comparison));
            return Outcome{comparison.differences(), comparison.notAVersionList()};
        });
    } catch (...) {
        // A load that fails leaves the status as it was, not claiming a comparison goes on.
        form_.Status->setText(statusBefore_);
        throw;
    }
    Compared = true;
    form_.DataGrid->repaint();
    // Merged as the rules say, but the user should know the count means nothing.
    status(outcome.notAList ? " Not a version list:" + differencesText(outcome.differences)
                            : differencesText(outcome.differences));
    // Read out wherever the focus is: the count is what the user waits for. A reader on a Qt
    // that cannot announce hears the status box once the focus comes to it, anew if it was there.
    form_.Status->announceText();
}

} // namespace tandrel
