// The drive box: the mounted volumes' roots ("/" first); on Windows the drive letters.
// Linked to a folder list: choosing a volume moves the list to that volume's current
// folder, and the box follows the list's folder.
#pragma once

#include "platform/control.h"

#include <string>

namespace tandrel {

class FolderList;

class DriveCombo : public Control {
public:
    // Lists the volumes known at this moment and shows the first; the system's, when they
    // are still being read, as they come.
    explicit DriveCombo(Control* parent = nullptr);

    // Shows the list's volume and follows the list from now on.
    void setDirList(FolderList* list);
    // The root of the volume shown.
    std::string drive() const;
    // Shows the volume a folder lies on, without moving the folder list.
    void showDriveOf(const std::string& folder);
};

} // namespace tandrel
