// How folder, filter and recent-folder choices lead to a scan, deferred while one runs.
#include "app/form1.h"
#include "platform/file_list.h"
#include "platform/filter_combo.h"
#include "platform/folder_list.h"
#include "platform/recent_folders_combo.h"
#include "scan/scan_flags.h"
#include "versionlist/list_dialogs.h"

namespace tandrel {

void TForm1::DirectoryListChange(Object*)
{
    if (!Ready)
        return;
    if (Scanning) {
        stopScanAndRetry();
        return;
    }
    WaitTimerTimer(DirectoryList);
}

void TForm1::stopScanAndRetry()
{
    requestScanStop();
    if (!WaitTimer->isActive()) // an enabled timer keeps its rhythm
        WaitTimer->start();
}

void TForm1::HistoryChange(Object*)
{
    const int index = History->selectedIndex();
    if (index < 0)
        return;
    const std::string folder = History->folderAt(index);
    if (!folder.empty())
        DirectoryList->setDirectory(folder);
}

void TForm1::SpeedButton1Click(Object*)
{
    // With no scan running, a comparison reading the folder's modules is what is stopped;
    // the Abort is spent on it and not left pending for the next scan.
    if (!Scanning && versionLists().stopComparing()) {
        setStatus(" Comparing aborted");
        return;
    }
    requestScanStop();
    versionLists().abort();
}

void TForm1::FilterBoxChange(const std::string& mask)
{
    // A re-read still being listed may be of another mask: the choice supersedes it.
    if (mask == FileListBox->mask() && !FileListBox->reading())
        return;
    // A re-read now would run a second scan inside the running one over a changed list:
    // treat the choice like a folder change and let the wait timer's retry read with it.
    if (Scanning) {
        FileListBox->setMaskForNextRead(mask);
        stopScanAndRetry();
        return;
    }
    // An Abort pressed while no scan ran stays pending: the scan this re-read starts stops
    // before its first file, as a folder change's would not (the wait-timer step clears it).
    try {
        FileListBox->setMask(mask);
    } catch (...) {
        // The list keeps its mask when the re-read fails; the box must not name another.
        showFilterInForce();
        throw;
    }
}

void TForm1::showFilterInForce()
{
    for (int i = 0; i < FilterBox->count(); ++i) {
        if (FilterBox->maskAt(i) == FileListBox->mask()) {
            FilterBox->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace tandrel
