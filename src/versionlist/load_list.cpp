// Loading a version list into the Old Version column and counting the differences.
#include "app/form1.h"
#include "core/list_compare.h"
#include "core/version_list_merge.h"
#include "platform/announce.h"
#include "platform/string_grid.h"
#include "scan/scan_flags.h"
#include "versionlist/info.h"
#include "versionlist/list_dialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

namespace tandrel {

void TForm1::OpenBtnClick(QObject*)
{
    info->setWindowTitle("info from file");
    info->Memo->setReadOnly(true);
    if (const std::optional<std::string> path = versionLists().runOpenDialog())
        versionLists().load(*path);
}

void VersionListDialogs::load(const std::string& path)
{
    if (Scanning) {
        deferredLoad_ = path;
        return;
    }
    compareWith(path);
}

void VersionListDialogs::applyDeferredLoad()
{
    if (deferredLoad_.empty())
        return;
    const std::string path = std::exchange(deferredLoad_, std::string());
    // A folder change stopped the scan and the next one is due: its rows are not the ones
    // the list was chosen for, and that scan would clear the comparison anyway.
    if (form_.WaitTimer->isActive())
        return;
    compareWith(path);
}

void VersionListDialogs::compareWith(const std::string& path)
{
    const auto status = [this](const std::string& text) { form_.Status->setText(QString::fromUtf8(text)); };
    // A load that fails leaves the status as it was, not claiming a comparison goes on.
    const QString before = form_.Status->text();
    status(" Comparing versions");
    struct Outcome {
        int differences;
        bool notAList;
    };
    Outcome outcome{};
    try {
        outcome = form_.DataGrid->mutateCells([&](CellStore& cells) {
            ListComparison comparison(cells);
            comparison.load(path);
            return Outcome{comparison.differences(), comparison.notAVersionList()};
        });
    } catch (...) {
        form_.Status->setText(before);
        throw;
    }
    Compared = true;
    form_.DataGrid->viewport()->repaint();
    // Merged as the rules say, but the user should know the count means nothing.
    status(outcome.notAList ? " Not a version list:" + differencesText(outcome.differences)
                            : differencesText(outcome.differences));
    // Read out wherever the focus is: the count is what the user waits for.
    announce(form_.Status, form_.Status->text());
}

} // namespace tandrel
