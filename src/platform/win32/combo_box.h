// A system combo box behind the program's boxes on Windows: its texts, its selection, and
// the user's choices and edits, which the system tells its parent.
#pragma once

#include "platform/control.h"
#include "platform/win32/control_native.h"

#include <functional>
#include <string>

namespace tandrel {

struct ComboNative : Control::Native {
    // editable: a box the user can type in, else a drop-down list.
    ComboNative(Control* parent, bool editable, int visibleItems);
    bool reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    void clear();
    void add(const std::string& text);
    void insert(int index, const std::string& text);
    void remove(int index);
    int count() const;
    int current() const;
    void setCurrent(int index);
    std::string text() const;
    std::string itemText(int index) const;

    // The user chose an entry from the list, also the one already shown.
    std::function<void(int index)> chosen;
    // The user changed the text of an editable box.
    std::function<void()> edited;
};

} // namespace tandrel
