// Loading a version list into the Old Version column and counting the differences.
#include "app/form1.h"
#include "core/version_list_merge.h"
#include "platform/announce.h"
#include "platform/string_grid.h"
#include "scan/scan_flags.h"
#include "versionlist/info.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

namespace tandrel {

void TForm1::OpenBtnClick(QObject*)
{
    info->setWindowTitle("info from file");
    info->Memo->setReadOnly(true);
    QFileDialog* dialog = openDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const std::string path = dialog->selectedFiles().first().toStdString();
    // Offered again, with its folder, next time.
    dialog->selectFile(QString::fromUtf8(path));
    loadVersionListFile(path);
}

void TForm1::loadVersionListFile(const std::string& path)
{
    if (Scanning) {
        // Merged now, its rows would mix with those the scan fills afterwards.
        deferredLoad_ = path;
        return;
    }
    compareWith(path);
}

void TForm1::applyDeferredLoad()
{
    // Runs after every run of the scan handler; only a finished scan lets the load in.
    if (Scanning || deferredLoad_.empty())
        return;
    const std::string path = std::exchange(deferredLoad_, std::string());
    // A folder change stopped the scan and the next one is due: its rows are not the ones
    // the list was chosen for, and that scan would clear the comparison anyway.
    if (WaitTimer->isActive())
        return;
    compareWith(path);
}

void TForm1::compareWith(const std::string& path)
{
    setStatus(" Comparing versions");
    const int differences = DataGrid->mutateCells([&](CellStore& cells) { return loadVersionList(cells, path); });
    Compared = true;
    DataGrid->viewport()->repaint();
    setStatus(differencesText(differences));
    // Read out wherever the focus is: the count is what the user waits for.
    announce(Status, Status->text());
}

} // namespace tandrel
