// The drive box: the mounted volumes' roots ("/" first); on Windows the drive letters.
// Linked to a folder list: choosing a volume moves the list to that volume's current
// folder, and the box follows the list's folder.
#pragma once

#include <QComboBox>

#include <string>
#include <vector>

namespace tandrel {

class FolderList;

class DriveCombo : public QComboBox {
    Q_OBJECT
public:
    // Lists the volumes known at this moment and shows the first; the system's, when they
    // are still being read, as they come.
    explicit DriveCombo(QWidget* parent = nullptr);
    ~DriveCombo() override;
    DriveCombo(const DriveCombo&) = delete;
    DriveCombo& operator=(const DriveCombo&) = delete;

    // Shows the list's volume and follows the list from now on.
    void setDirList(FolderList* list);
    // The root of the volume shown.
    std::string drive() const;
    // Shows the volume a folder lies on, without moving the folder list.
    void showDriveOf(const std::string& folder);

    // The system's volumes have been read.
    void volumesRead();

private:
    void listRoots();
    void driveChosen(int index);
    bool listing() const; // the folder list's choice is still being listed
    std::vector<std::string> roots_;
    int shown_ = 0;
    FolderList* dirList_ = nullptr;
};

} // namespace tandrel
