#include "platform/qt/drive_combo_widget.h"

#include "core/detached_thread.h"
#include "core/fs.h"
#include "core/volumes.h"
#include "platform/error_report.h"
#include "platform/qt/folder_list_widget.h"

#include <QTimer>

#include <QStringList>

#include <algorithm>
#include <mutex>
#include <optional>

namespace tandrel {

namespace {

// The mount table, read once a process on a thread of its own, so that the window is shown
// before it has come; the boxes waiting for it are told on their own thread.
struct SystemRoots {
    std::mutex mutex;
    bool started = false;
    std::optional<std::vector<std::string>> read;
    std::vector<DriveComboWidget*> waiting;
};

SystemRoots& systemRoots()
{
    static auto* roots =
        new SystemRoots; // never destroyed: the reading thread may outlive the program's objects
    return *roots;
}

} // namespace

DriveComboWidget::DriveComboWidget(QWidget* parent) : QComboBox(parent)
{
    if (Volumes::system().waitingForSystem()) {
        auto& system = systemRoots();
        const std::lock_guard lock(system.mutex);
        if (system.read) {
            Volumes::system().takeSystemRoots(*system.read);
        } else {
            system.waiting.push_back(this);
            if (!system.started) {
                system.started = true;
                startDetachedThread([] {
                    auto roots = fs::volumeRoots();
                    auto& shared = systemRoots();
                    const std::lock_guard held(shared.mutex);
                    shared.read = std::move(roots);
                    for (DriveComboWidget* box : shared.waiting)
                        QMetaObject::invokeMethod(box, &DriveComboWidget::volumesRead, Qt::QueuedConnection);
                });
            }
        }
    }
    listRoots();
    connect(this, &QComboBox::activated, this, &DriveComboWidget::driveChosen);
}

DriveComboWidget::~DriveComboWidget()
{
    auto& system = systemRoots();
    const std::lock_guard lock(system.mutex);
    std::erase(system.waiting, this);
}

void DriveComboWidget::listRoots()
{
    roots_ = Volumes::system().roots();
    QStringList names;
    names.reserve(static_cast<qsizetype>(roots_.size()));
    for (const auto& root : roots_)
        names.append(QString::fromUtf8(root));
    clear();
    addItems(names);
    shown_ = 0;
    setCurrentIndex(0);
}

void DriveComboWidget::volumesRead()
{
    {
        auto& system = systemRoots();
        const std::lock_guard lock(system.mutex);
        std::erase(system.waiting, this);
        if (system.read)
            Volumes::system().takeSystemRoots(*system.read);
    }
    listRoots();
    if (dirList_)
        showDriveOf(dirList_->directory());
}

void DriveComboWidget::setDirList(FolderListWidget* list)
{
    if (dirList_)
        disconnect(dirList_, nullptr, this, nullptr);
    dirList_ = list;
    if (!dirList_)
        return;
    connect(dirList_, &FolderListWidget::changed, this, [this] { showDriveOf(dirList_->directory()); });
    connect(dirList_, &FolderListWidget::choiceFailed, this, [this] { showDriveOf(dirList_->directory()); });
    showDriveOf(dirList_->directory());
}

std::string DriveComboWidget::drive() const
{
    return shown_ < static_cast<int>(roots_.size()) ? roots_[static_cast<std::size_t>(shown_)]
                                                    : std::string();
}

void DriveComboWidget::showDriveOf(const std::string& folder)
{
    const auto it = std::find(roots_.begin(), roots_.end(), Volumes::system().volumeOf(folder));
    if (it == roots_.end())
        return;
    shown_ = static_cast<int>(it - roots_.begin());
    setCurrentIndex(shown_);
}

bool DriveComboWidget::listing() const
{
    return dirList_ && dirList_->listing();
}

void DriveComboWidget::driveChosen(int index)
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
