// The wait-timer step and the scan of the file list's folder into the grid.
#include "app/form1.h"
#include "core/differs.h"
#include "core/fs.h"
#include "core/language_id.h"
#include "core/read_ahead.h"
#include "core/recent_folders.h"
#include "core/text.h"
#include "core/version_text.h"
#include "platform/drive_combo.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/short_date.h"
#include "platform/string_grid.h"
#include "scan/scan_flags.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace tandrel {

namespace {
std::string progressText(int processed, int count)
{
    return " Processed " + std::to_string(processed) + " files of " + std::to_string(count);
}
} // namespace

std::string TForm1::GetVersionText(const std::string& FileName)
{
    static const std::uint16_t language = userLanguageId();
    return versionText(FileName, language, shortDateText);
}

void TForm1::WaitTimerTimer(QObject*)
{
    Ready = true;
    if (Scanning)
        return;
    WaitTimer->stop();
    AbortScan = false;
    if (FileListBox->directory() == DirectoryList->directory()) {
        FileListBox->reread();
    } else {
        FileListBox->setDrive(DriveBox->drive());
        FileListBox->applyFilePath(DirectoryList->directory());
    }
}

void TForm1::FileListBoxChange(QObject*)
{
    if (!Ready)
        return;
    // A selection change of the hidden list, handled by a running scan's pump, must not
    // start a second scan inside the first.
    if (Scanning)
        return;
    Scanning = true;
    Compared = false;
    // Also when an error ends the scan early: otherwise no folder change would scan again.
    struct EndOfScan {
        ~EndOfScan()
        {
            Scanning = false;
            AbortScan = false;
        }
    } endOfScan;

    recordFolder(DirectoryList->directory());
    int processed = 0;
    int batch = 0;
    setStatus(progressText(0, FileListBox->count()));

    // Rows that drop off keep their text in the grid, so blank them before shrinking.
    DataGrid->clearRows(firstDataRow);
    const int count = FileListBox->count();
    DataGrid->setRowCount(firstDataRow + count);
    if (DataGrid->rowCount() > firstDataRow)
        DataGrid->setFixedRows(firstDataRow);

    // Worker threads read the version texts ahead of the row being filled; the rows are
    // still filled here, in order. Declared after endOfScan: no reader outlives the scan.
    std::optional<ReadAhead<std::string>> ahead;
    // A stop requested in the pump reaches the workers at once, not when the pump returns.
    struct Published {
        ~Published() { ScanReadAhead = nullptr; }
    } published;
    const auto readAheadFrom = [&](int first) {
        std::vector<std::string> paths;
        for (int j = first; j < std::min(count, FileListBox->count()); ++j)
            paths.push_back(fs::joinPath(FileListBox->directory(), FileListBox->item(j)));
        ScanReadAhead = nullptr;
        ahead.emplace(std::move(paths), [this](const std::string& path) { return GetVersionText(path); });
        ScanReadAhead = &*ahead;
    };
    for (int k = 0; k < count; ++k) {
        if (AbortScan)
            break;
        const std::string name = FileListBox->item(k);
        const int row = firstDataRow + k;
        DataGrid->setCell(fileNameColumn, row, lowerAscii(name));
        const std::string path = fs::joinPath(FileListBox->directory(), name);
        // Started at the first file, so that a pending abort reads nothing; started afresh
        // when the pump has let the file list change under the scan.
        if (!ahead || !ahead->upcoming() || *ahead->upcoming() != path)
            readAheadFrom(k);
        DataGrid->setCell(versionColumn, row, ahead->next());
        if (++batch == 10) {
            processed += 10;
            batch = 0;
            setStatus(progressText(processed, FileListBox->count()));
            QCoreApplication::processEvents();
        }
    }
    setStatus(AbortScan ? " Scanning aborted" : " Processed all files");
}

void TForm1::setStatus(const std::string& text)
{
    Status->setText(QString::fromUtf8(text));
}

std::string TForm1::recentFolderAt(int index) const
{
    // The entry's text is for the eye; the folder's bytes, which need not be UTF-8, are
    // kept beside it.
    return History->itemData(index).toByteArray().toStdString();
}

void TForm1::recordFolder(const std::string& folder)
{
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(History->count()));
    for (int i = 0; i < History->count(); ++i)
        entries.push_back(recentFolderAt(i));
    const RecentFolderUpdate update =
        recordRecentFolder(entries, folder, static_cast<std::size_t>(History->maxVisibleItems()));
    const QSignalBlocker quiet(History);
    if (update.inserted)
        History->insertItem(0, QString::fromUtf8(folder), QByteArray::fromStdString(folder));
    if (update.droppedLast)
        History->removeItem(History->count() - 1);
    History->setCurrentIndex(update.selected);
}

} // namespace tandrel
