// The file-type filter box: entries of a description and a mask, from a "desc|mask|..." text.
#pragma once

#include "platform/control.h"

#include <functional>
#include <string>

namespace tandrel {

class FilterCombo : public Control {
public:
    explicit FilterCombo(Control* parent = nullptr);

    void setFilter(const std::string& filter);
    std::string mask() const; // of the entry shown
    std::string maskAt(int index) const;
    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    // The user chose an entry (also the one already shown).
    void setOnMaskChosen(std::function<void(const std::string& mask)> handler);
};

} // namespace tandrel
