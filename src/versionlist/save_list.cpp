// Saving the grid as a version list.
#include "app/form1.h"
#include "core/error.h"
#include "core/fs.h"
#include "core/save_name.h"
#include "core/version_list.h"
#include "platform/file_list.h"
#include "platform/string_grid.h"
#include "versionlist/info.h"

#include <QFileDialog>

namespace tandrel {

void TForm1::SaveBtnClick(QObject*)
{
    if (places_.mode == PlacesMode::installed) {
        // Made when first needed; when it cannot be, the dialog still lets the user save elsewhere.
        try {
            fs::makeFolders(dialogFolder_);
        } catch (const IoError&) {
        }
    }
    QFileDialog* dialog = saveDialog();
    dialog->setDirectory(QString::fromUtf8(dialogFolder_));
    dialog->selectFile(QString::fromUtf8(proposeSaveName(FileListBox->directory(), dialogFolder_)));
    info->Memo->setReadOnly(false);
    info->setWindowTitle("info (type in 1 line descriptive info for file)");
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    // During a scan this is the grid as it stands: rows yet to come are a lone comma.
    saveVersionList(DataGrid->cells(), dialog->selectedFiles().first().toStdString(), info->Memo->firstLine());
}

} // namespace tandrel
