// Loading a version list into the Old Version column and counting the differences.
#include "app/form1.h"
#include "core/list_compare.h"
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
#include "versionlist/list_file_dialog.h"

#include <QTimer>

namespace tandrel {

void TForm1::OpenBtnClick(Object*)
{
    info->setWindowTitle("info from file");
    info->Memo->setReadOnly(true);
    if (const std::optional<std::string> path = versionLists().runOpenDialog())
        versionLists().load(*path);
}

void VersionListDialogs::load(const std::string& path)
{
    // The latest choice is the one loaded: a list still being read is dropped.
    reading_.drop();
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

void VersionListDialogs::merge(ReadSavedList list)
{
    const auto status = [this](const std::string& text) { form_.Status->setText(text); };
    struct Outcome {
        int differences;
        bool notAList;
    };
    Outcome outcome{};
    try {
        outcome = form_.DataGrid->mutateCells([&](CellStore& cells) {
            ListComparison comparison(cells);
            comparison.merge(std::move(list));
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
