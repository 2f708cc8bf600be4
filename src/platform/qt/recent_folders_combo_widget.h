// The Qt widget behind RecentFoldersCombo (platform/recent_folders_combo.h), which says what it does; tests
// reach it through widgetOf().
#pragma once

#include <QComboBox>

#include <string>

namespace tandrel {

// Each entry keeps the folder's bytes, which need not be UTF-8; its text is for the eye.
class RecentFoldersComboWidget : public QComboBox {
    Q_OBJECT
public:
    // Also the drop-down's length and the number of entries the settings file keeps: the
    // list shows all its entries at once, without a scroll bar.
    static constexpr int capacity = 8;

    explicit RecentFoldersComboWidget(QWidget* parent = nullptr);

    // Puts a folder first unless the list holds it already, and selects it; the entry past
    // the capacity drops off. Raises no change signal.
    void recordFolder(const std::string& folder);
    // Appends an entry as the settings file gives it.
    void addFolder(const std::string& folder);
    std::string folderAt(int index) const;
    // The selected entry's position; -1 when none is, as while the user types.
    int selectedIndex() const;
};

class RecentFoldersCombo;
RecentFoldersComboWidget* widgetOf(const RecentFoldersCombo* control);

} // namespace tandrel
