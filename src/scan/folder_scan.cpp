// The wait-timer step and the scan of the file list's folder into the grid.
#include "app/form1.h"
#include "core/folder_reading.h"
#include "core/fs.h"
#include "core/grid_layout.h"
#include "core/short_date.h"
#include "platform/drive_combo.h"
#include "platform/event_pump.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/recent_folders_combo.h"
#include "platform/status_box.h"
#include "platform/string_grid.h"
#include "scan/scan_flags.h"
#include "versionlist/list_dialogs.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tandrel {

namespace {
std::string progressText(int processed, int count)
{
    return " Processed " + std::to_string(processed) + " files of " + std::to_string(count);
}

// A read that comes back within this keeps the pump's rhythm of every tenth file; one that
// takes longer lets the window answer meanwhile.
constexpr auto readPatience = std::chrono::milliseconds(100);

// Handles the window's events, as between pump points, until the reading's next result is
// read or a stop comes: a read that does not return freezes nothing.
void waitForReading(FolderReading& reading)
{
    if (reading.readyWithin(readPatience))
        return;
    EventWait wait;
    reading.notifyWhenReady([&wait] { wait.wake(); });
    // Once this returns no read calls the notification any more, so wait may go.
    struct Unhook {
        FolderReading& reading;
        ~Unhook() { reading.notifyWhenReady({}); }
    } unhook{reading};
    if (!reading.ready() && !AbortScan)
        wait.run();
}
} // namespace

ScannedModule TForm1::GetVersionText(const std::string& FileName, const ModuleReadSettings& settings)
{
    return readScannedModule(FileName, settings);
}

void TForm1::WaitTimerTimer(Object*)
{
    // A folder still being listed is not yet the one shown: the tick after it comes, or its
    // change event, scans it; the timer keeps ticking meanwhile, as during a scan. A start
    // folder still being checked, and still shown, may yet be left for the home folder.
    if (Scanning || DirectoryList->listing() || (startFolderCheck_.pending() && !DirectoryList->chosen()))
        return;
    // Only now: a filter chosen while the first folder is still coming would otherwise
    // scan, and record, the folder the file list was started in.
    Ready = true;
    WaitTimer->stop();
    AbortScan = false;
    // The folder list's listing of a folder just entered serves the file list too; it lands
    // the file list on that folder, whatever its volume, with one scan.
    if (auto listing = DirectoryList->takeListing()) {
        FileListBox->applyListing(DirectoryList->directory(), std::move(*listing));
    } else if (FileListBox->directory() == DirectoryList->directory()) {
        FileListBox->reread();
    } else {
        FileListBox->setDrive(DriveBox->drive());
        FileListBox->applyFilePath(DirectoryList->directory());
    }
}

void TForm1::FileListBoxChange(Object*)
{
    if (!Ready)
        return;
    // A selection change of the hidden list, handled by a running scan's pump, must not
    // start a second scan inside the first.
    if (Scanning)
        return;
    Scanning = true;
    Compared = false;
    // A comparison still reading the folder left is of rows this scan replaces.
    versionLists().stopComparing();
    comparedRows_ = {};
    // Also when an error ends the scan early: otherwise no folder change would scan again.
    struct EndOfScan {
        ~EndOfScan()
        {
            Scanning = false;
            AbortScan = false;
        }
    } endOfScan;

    History->recordFolder(DirectoryList->directory());
    int processed = 0;
    int batch = 0;
    setStatus(progressText(0, FileListBox->count()));

    // Rows that drop off keep their text in the grid, so blank them before shrinking.
    DataGrid->clearRows(firstDataRow);
    const int count = FileListBox->count();
    DataGrid->setRowCount(firstDataRow + count);
    if (DataGrid->rowCount() > firstDataRow)
        DataGrid->setFixedRows(firstDataRow);

    // The file list as it stands, as far as the rows go: the pump may have changed it.
    const auto currentListing = [&] {
        FolderListing listing{FileListBox->directory(), {}};
        const int shown = std::min(count, FileListBox->count());
        listing.names.reserve(static_cast<std::size_t>(std::max(shown, 0)));
        for (int j = 0; j < shown; ++j)
            listing.names.push_back(FileListBox->item(j));
        return listing;
    };
    // Ends with the scan, reads and all, however it ends.
    struct EndOfReading {
        std::optional<FolderReading>& reading;
        ~EndOfReading() { reading.reset(); }
    } endOfReading{scanReading_};
    for (int k = 0; k < count;) {
        if (AbortScan)
            break;
        const std::string name = FileListBox->item(k);
        const std::string path = fs::joinPath(FileListBox->directory(), name);
        // Started at the first file, so that a pending abort reads nothing.
        if (!scanReading_)
            scanReading_.emplace(currentListing(), shortDateText, scanReader_, readAheadSetting(false));
        auto module = scanReading_->tryNextFor(static_cast<std::size_t>(k), path, currentListing);
        if (!module) {
            waitForReading(*scanReading_);
            continue; // the events handled meanwhile may have changed the list: look again
        }
        writeScannedRow(*DataGrid, k, name, std::move(module->text.text));
        ++k;
        if (++batch == 10) {
            processed += 10;
            batch = 0;
            setStatus(progressText(processed, FileListBox->count()));
            processMessages();
        }
    }
    setStatus(AbortScan ? " Scanning aborted" : " Processed all files");
    versionLists().applyDeferredLoad();
}

void TForm1::requestScanStop()
{
    AbortScan = true;
    if (scanReading_)
        scanReading_->stop(readPatience);
}

void TForm1::setStatus(const std::string& text)
{
    Status->setText(text);
}

} // namespace tandrel
