#include "platform/drive_combo.h"

#include "core/volumes.h"
#include "platform/error_report.h"
#include "platform/folder_list.h"
#include "platform/win32/combo_box.h"
#include "platform/win32/drives.h"
#include "platform/win32/folder_list_followers.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tandrel {

namespace {
// Windows's drive letters are known at once: no reading of a mount table to wait for.
struct DriveNative : ComboNative {
    explicit DriveNative(Control* parent) : ComboNative(parent, false, 26)
    {
        for (const Drive& drive : describeDrives(Volumes::system().roots())) {
            roots.push_back(drive.root);
            add(drive.label());
        }
        setCurrent(0);
        chosen = [this](int index) { driveChosen(index); };
    }

    void showDriveOf(const std::string& folder)
    {
        const auto it = std::find(roots.begin(), roots.end(), Volumes::system().volumeOf(folder));
        if (it == roots.end())
            return;
        shown = static_cast<int>(it - roots.begin());
        setCurrent(shown);
    }

    bool listing() const { return dirList && dirList->listing(); }

    void driveChosen(int index)
    {
        // While another drive's folder is being listed, the list's own drive is a choice too.
        if (index < 0 || index >= static_cast<int>(roots.size()) || (index == shown && !listing()))
            return;
        if (!dirList) {
            shown = index;
            return;
        }
        const std::string target = Volumes::system().currentFolder(roots[static_cast<std::size_t>(index)]);
        guarded([&] { dirList->setDirectory(target); });
        // Back to the list's drive when the chosen one could not be entered, so that the box
        // never names a drive the list is not on. A choice still being listed keeps its drive
        // shown: its failure comes through the list.
        if (!listing())
            showDriveOf(dirList->directory());
    }

    std::vector<std::string> roots;
    int shown = 0;
    FolderList* dirList = nullptr;
    // Gone with the box, so that a list outliving it tells it nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

DriveNative& driveNative(const DriveCombo& box)
{
    return static_cast<DriveNative&>(box.native());
}
} // namespace

DriveCombo::DriveCombo(Control* parent) : Control(std::make_unique<DriveNative>(parent), parent) {}

void DriveCombo::setDirList(FolderList* list)
{
    DriveNative& box = driveNative(*this);
    box.dirList = list;
    if (!list)
        return;
    followFolderList(*list, [&box, alive = std::weak_ptr<bool>(box.alive)] {
        if (alive.lock() && box.dirList)
            box.showDriveOf(box.dirList->directory());
    });
    box.showDriveOf(list->directory());
}

std::string DriveCombo::drive() const
{
    const DriveNative& box = driveNative(*this);
    return box.shown < static_cast<int>(box.roots.size()) ? box.roots[static_cast<std::size_t>(box.shown)]
                                                          : std::string();
}

void DriveCombo::showDriveOf(const std::string& folder)
{
    driveNative(*this).showDriveOf(folder);
}

} // namespace tandrel
