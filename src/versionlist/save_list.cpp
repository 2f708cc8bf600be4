// Saving the grid as a version list.
#include "app/form1.h"
#include "versionlist/list_dialogs.h"
#include "core/save_name.h"
#include "core/version_list.h"
#include "platform/file_list.h"
#include "platform/string_grid.h"
#include "versionlist/info.h"

#include <QFileDialog>

namespace tandrel {

void TForm1::SaveBtnClick(QObject*)
{
    QFileDialog* dialog = versionLists().saveDialog();
    const std::string& folder = versionLists().folder();
    dialog->setDirectory(QString::fromUtf8(folder));
    dialog->selectFile(QString::fromUtf8(proposeSaveName(FileListBox->directory(), folder)));
    info->Memo->setReadOnly(false);
    info->setWindowTitle("info (type in 1 line descriptive info for file)");
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    // During a scan this is the grid as it stands: rows yet to come are a lone comma.
    saveVersionList(DataGrid->cells(), dialog->selectedFiles().first().toStdString(), info->Memo->firstLine());
}

} // namespace tandrel
