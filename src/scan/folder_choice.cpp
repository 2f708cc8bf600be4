// How folder, filter and recent-folder choices lead to a scan, deferred while one runs.
#include "app/form1.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "scan/scan_flags.h"

#include <QComboBox>
#include <QTimer>

namespace tandrel {

void TForm1::DirectoryListChange(QObject*)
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
    AbortScan = true;
    if (!WaitTimer->isActive()) // an enabled timer keeps its rhythm
        WaitTimer->start();
}

void TForm1::HistoryChange(QObject*)
{
    // While the user types, the text matches no entry: nothing is selected.
    const int index = History->currentIndex();
    if (index < 0 || History->currentText() != History->itemText(index))
        return;
    const std::string folder = recentFolderAt(index);
    if (!folder.empty())
        DirectoryList->setDirectory(folder);
}

void TForm1::SpeedButton1Click(QObject*)
{
    AbortScan = true;
}

void TForm1::FilterBoxChange(const std::string& mask)
{
    if (mask == FileListBox->mask())
        return;
    // A re-read now would run a second scan inside the running one over a changed list:
    // treat the choice like a folder change and let the wait timer's retry read with it.
    if (Scanning) {
        FileListBox->setMaskForNextRead(mask);
        stopScanAndRetry();
        return;
    }
    FileListBox->setMask(mask);
}

} // namespace tandrel
