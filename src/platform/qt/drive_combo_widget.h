// The Qt widget behind DriveCombo (platform/drive_combo.h), which says what it does; tests reach it
// through widgetOf().
#pragma once

#include <QComboBox>

#include <string>
#include <vector>

namespace tandrel {

class FolderListWidget;

class DriveComboWidget : public QComboBox {
    Q_OBJECT
public:
    // Lists the volumes known at this moment and shows the first; the system's, when they
    // are still being read, as they come.
    explicit DriveComboWidget(QWidget* parent = nullptr);
    ~DriveComboWidget() override;
    DriveComboWidget(const DriveComboWidget&) = delete;
    DriveComboWidget& operator=(const DriveComboWidget&) = delete;

    // Shows the list's volume and follows the list from now on.
    void setDirList(FolderListWidget* list);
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
    FolderListWidget* dirList_ = nullptr;
};

class DriveCombo;
DriveComboWidget* widgetOf(const DriveCombo* control);

} // namespace tandrel
