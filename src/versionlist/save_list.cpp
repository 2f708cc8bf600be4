// Saving the grid as a version list.
#include "app/form1.h"
#include "core/error.h"
#include "core/fs.h"
#include "core/save_name.h"
#include "core/version_list.h"
#include "platform/background_listing.h"
#include "platform/error_report.h"
#include "platform/file_list.h"
#include "platform/string_grid.h"
#include "versionlist/info.h"
#include "versionlist/list_dialogs.h"

#include <QFileDialog>

#include <memory>

namespace tandrel {

void TForm1::SaveBtnClick(Object*)
{
    VersionListDialogs& lists = versionLists();
    // One save at a time: a second, to the same file, would find it held by the first.
    if (lists.saving())
        throw Error("The list is still being saved to " + lists.savingTo());
    const std::string& folder = lists.folder();
    const std::string name =
        lists.proposeName(FileListBox->directory(), places_.mode == PlacesMode::installed);
    QFileDialog* dialog = lists.saveDialog();
    dialog->setDirectory(QString::fromUtf8(lists.answeringFolder(folder)));
    dialog->selectFile(QString::fromUtf8(name));
    info->Memo->setReadOnly(false);
    info->setWindowTitle("info (type in 1 line descriptive info for file)");
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    // During a scan this is the grid as it stands: rows yet to come are a lone comma.
    lists.save(DataGrid->cells(), dialog->selectedFiles().first().toStdString(), info->Memo->firstLine());
}

std::string VersionListDialogs::proposeName(const std::string& scanned, bool makeFolder)
{
    // Asked on a thread of its own, as the folder may lie on a dead share: one that does not
    // answer at once leaves the first number, and the dialog opens without waiting.
    auto name = proposing_.start(
        [propose = folderSource().proposeName, scanned, folder = folder_, makeFolder] {
            // Made when first needed; when it cannot be, the dialog still lets the user save elsewhere.
            if (makeFolder) {
                try {
                    fs::makeFolders(folder);
                } catch (const IoError&) {
                }
            }
            return propose(scanned, folder);
        },
        {}, listingPatience());
    proposing_.drop();
    return name ? *name : firstSaveName(scanned);
}

void VersionListDialogs::save(const CellStore& cells, const std::string& path, const std::string& description)
{
    // A copy: the grid may change while the file is written.
    auto grid = std::make_shared<const CellStore>(cells);
    const auto saved = [grid](const std::vector<int>& changed) {
        if (changed.empty())
            return;
        // Saved, but the user must know which rows will not compare equal.
        constexpr std::size_t named = 10;
        std::string message = "The list is saved, but " + std::to_string(changed.size())
            + (changed.size() == 1 ? " name holds" : " names hold")
            + " a line end or a blank at an end, written as '//' and its octal code; such a row "
              "shows as a difference on the next compare:";
        for (std::size_t i = 0; i < changed.size() && i < named; ++i)
            message += (i ? ", " : " ") + listField(grid->cell(fileNameColumn, changed[i]));
        if (changed.size() > named)
            message += " and " + std::to_string(changed.size() - named) + " more";
        reportWarning(message);
    };
    savingTo_ = path;
    saveStopped_ = std::make_shared<std::atomic<bool>>(false);
    const auto changed = saving_.start(
        [write = folderSource().saveList, grid, path, description, stopped = saveStopped_] {
            return write(*grid, path, description, [stopped] { return stopped->load(); });
        },
        [saved](std::optional<std::vector<int>> late, std::exception_ptr error) {
            guarded([&] {
                if (error)
                    std::rethrow_exception(error);
                saved(*late);
            });
        },
        listingPatience());
    if (changed)
        saved(*changed);
}

} // namespace tandrel
