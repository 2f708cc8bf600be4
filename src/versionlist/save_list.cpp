// Saving the grid as a version list.
#include "app/form1.h"
#include "core/error.h"
#include "core/fs.h"
#include "core/save_name.h"
#include "core/version_list.h"
#include "platform/error_report.h"
#include "platform/file_list.h"
#include "platform/string_grid.h"
#include "versionlist/info.h"
#include "versionlist/list_dialogs.h"

#include <QFileDialog>

namespace tandrel {

void TForm1::SaveBtnClick(QObject*)
{
    const std::string& folder = versionLists().folder();
    if (places_.mode == PlacesMode::installed) {
        // Made when first needed; when it cannot be, the dialog still lets the user save elsewhere.
        try {
            fs::makeFolders(folder);
        } catch (const IoError&) {
        }
    }
    QFileDialog* dialog = versionLists().saveDialog();
    dialog->setDirectory(QString::fromUtf8(folder));
    dialog->selectFile(QString::fromUtf8(proposeSaveName(FileListBox->directory(), folder)));
    info->Memo->setReadOnly(false);
    info->setWindowTitle("info (type in 1 line descriptive info for file)");
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    // During a scan this is the grid as it stands: rows yet to come are a lone comma.
    const CellStore& cells = DataGrid->cells();
    const std::vector<int> changed =
        saveVersionList(cells, dialog->selectedFiles().first().toStdString(), info->Memo->firstLine());
    if (changed.empty())
        return;
    // Saved, but the user must know which rows will not compare equal.
    constexpr std::size_t named = 10;
    std::string message = "The list is saved, but " + std::to_string(changed.size())
        + (changed.size() == 1 ? " name holds" : " names hold")
        + " a line end or a blank at an end, written as '//' and its octal code; such a row "
          "shows as a difference on the next compare:";
    for (std::size_t i = 0; i < changed.size() && i < named; ++i)
        message += (i ? ", " : " ") + listField(cells.cell(fileNameColumn, changed[i]));
    if (changed.size() > named)
        message += " and " + std::to_string(changed.size() - named) + " more";
    reportWarning(message);
}

} // namespace tandrel
