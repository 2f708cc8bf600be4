/*
 * Turns a text of descriptions and masks separated by bars into drop-down entries, and keeps the
 * masks in a vector whose index matches the entry's.
 */
#include "platform/qt/filter_combo_widget.h"

#include "core/text.h"

namespace tandrel {

FilterComboWidget::FilterComboWidget(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int index) { emit maskChosen(maskAt(index)); });
}

void FilterComboWidget::setFilter(const std::string& filter)
{
    const std::vector<std::string> parts = splitText(filter, '|');
    clear();
    masks_.clear();
    if (filter.empty())
        return;
    // A description without its mask (an odd count of parts) gets an empty mask.
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        // "Text|*.txt|All" gives entry 0 with *.txt and entry 1, All, with an empty mask.
        addItem(QString::fromUtf8(parts[i]));
        masks_.push_back(i + 1 < parts.size() ? parts[i + 1] : std::string());
    }
    setCurrentIndex(0);
}

std::string FilterComboWidget::mask() const
{
    return maskAt(currentIndex());
}

std::string FilterComboWidget::maskAt(int index) const
{
    // An empty list has current index -1, for which mask() gives an empty string.
    if (index < 0 || index >= static_cast<int>(masks_.size()))
        return {};
    return masks_[static_cast<std::size_t>(index)];
}

} // namespace tandrel
