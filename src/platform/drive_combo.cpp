#include "platform/drive_combo.h"

#include "core/volumes.h"
#include "platform/error_report.h"
#include "platform/folder_list.h"

#include <QTimer>

#include <algorithm>

namespace tandrel {

DriveCombo::DriveCombo(QWidget* parent) : QComboBox(parent), roots_(Volumes::system().roots())
{
    for (const auto& root : roots_)
        addItem(QString::fromUtf8(root));
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &DriveCombo::driveChosen);
}

void DriveCombo::setDirList(FolderList* list)
{
    if (dirList_)
        disconnect(dirList_, nullptr, this, nullptr);
    dirList_ = list;
    if (!dirList_)
        return;
    connect(dirList_, &FolderList::changed, this, [this] { showDriveOf(dirList_->directory()); });
    connect(dirList_, &FolderList::choiceFailed, this, [this] { showDriveOf(dirList_->directory()); });
    showDriveOf(dirList_->directory());
}

std::string DriveCombo::drive() const
{
    return shown_ < static_cast<int>(roots_.size()) ? roots_[static_cast<std::size_t>(shown_)]
                                                    : std::string();
}

void DriveCombo::showDriveOf(const std::string& folder)
{
    const auto it = std::find(roots_.begin(), roots_.end(), Volumes::system().volumeOf(folder));
    if (it == roots_.end())
        return;
    shown_ = static_cast<int>(it - roots_.begin());
    setCurrentIndex(shown_);
}

bool DriveCombo::listing() const
{
    return dirList_ && dirList_->listing();
}

void DriveCombo::driveChosen(int index)
{
    // While another volume's folder is being listed, the list's own volume is a choice too.
    if (index < 0 || index >= static_cast<int>(roots_.size()) || (index == shown_ && !listing()))
        return;
    if (!dirList_) {
        shown_ = index;
        return;
    }
    const std::string target = Volumes::system().currentFolder(roots_[static_cast<std::size_t>(index)]);
    guarded([&] { dirList_->setDirectory(target); });
    // Back to the list's volume when the chosen one could not be entered, so that the
    // box never names a volume the list is not on. The keyboard path of the combo box
    // sets its index again after this signal, hence once more when it has done. A choice
    // still being listed keeps its volume shown: its failure comes as choiceFailed().
    if (listing())
        return;
    showDriveOf(dirList_->directory());
    QTimer::singleShot(0, this, [this] {
        if (dirList_ && !listing())
            showDriveOf(dirList_->directory());
    });
}

} // namespace tandrel
