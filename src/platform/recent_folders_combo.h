// The recent-folders box: an editable box whose entries are folders, newest first.
#pragma once

#include "platform/control.h"

#include <functional>
#include <string>

namespace tandrel {

// Each entry keeps the folder's bytes, which need not be UTF-8; its text is for the eye.
class RecentFoldersCombo : public Control {
public:
    // Also the drop-down's length and the number of entries the settings file keeps: the
    // list shows all its entries at once, without a scroll bar.
    static constexpr int capacity = 8;

    explicit RecentFoldersCombo(Control* parent = nullptr);

    // Puts a folder first unless the list holds it already, and selects it; the entry past
    // the capacity drops off. Calls no change handler.
    void recordFolder(const std::string& folder);
    // Appends an entry as the settings file gives it.
    void addFolder(const std::string& folder);
    void clear();
    // -1 selects nothing.
    void setCurrentIndex(int index);
    std::string folderAt(int index) const;
    int count() const;
    // The selected entry's position; -1 when none is, as while the user types.
    int selectedIndex() const;
    // The user chose an entry or edited the text.
    void setOnChange(std::function<void()> handler);
};

} // namespace tandrel
