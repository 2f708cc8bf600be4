/*
 * Keeps one mask per entry, at the same index as its description, and hands out the mask when the
 * user chooses.
 */
#include "platform/filter_combo.h"

#include "core/text.h"

namespace tandrel {

FilterCombo::FilterCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int index) { emit maskChosen(maskAt(index)); });
}

void FilterCombo::setFilter(const std::string& filter)
{
    // "A|*.a|B" gives entry A with *.a and entry B with an empty mask.
    const std::vector<std::string> parts = splitText(filter, '|');
    clear();
    masks_.clear();
    if (filter.empty())
        return;
    // A description without its mask (an odd count of parts) gets an empty mask.
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        addItem(QString::fromUtf8(parts[i]));
        masks_.push_back(i + 1 < parts.size() ? parts[i + 1] : std::string());
    }
    setCurrentIndex(0);
}

std::string FilterCombo::mask() const
{
    return maskAt(currentIndex());
}

std::string FilterCombo::maskAt(int index) const
{
    // An empty box has index -1, which gives an empty mask.
    if (index < 0 || index >= static_cast<int>(masks_.size()))
        return {};
    return masks_[static_cast<std::size_t>(index)];
}

} // namespace tandrel
