#include "platform/filter_combo.h"

#include "core/text.h"
#include "platform/win32/combo_box.h"

#include <vector>

namespace tandrel {

namespace {
struct FilterNative : ComboNative {
    explicit FilterNative(Control* parent) : ComboNative(parent, false, 8) {}
    std::vector<std::string> masks;
};

FilterNative& filterNative(const FilterCombo& box)
{
    return static_cast<FilterNative&>(box.native());
}
} // namespace

FilterCombo::FilterCombo(Control* parent) : Control(std::make_unique<FilterNative>(parent), parent) {}

void FilterCombo::setFilter(const std::string& filter)
{
    FilterNative& box = filterNative(*this);
    box.clear();
    box.masks.clear();
    if (filter.empty())
        return;
    const std::vector<std::string> parts = splitText(filter, '|');
    // A description without its mask (an odd count of parts) gets an empty mask.
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        box.add(parts[i]);
        box.masks.push_back(i + 1 < parts.size() ? parts[i + 1] : std::string());
    }
    box.setCurrent(0);
}

std::string FilterCombo::mask() const
{
    return maskAt(currentIndex());
}

std::string FilterCombo::maskAt(int index) const
{
    const auto& masks = filterNative(*this).masks;
    if (index < 0 || index >= static_cast<int>(masks.size()))
        return {};
    return masks[static_cast<std::size_t>(index)];
}

int FilterCombo::count() const
{
    return filterNative(*this).count();
}

int FilterCombo::currentIndex() const
{
    return filterNative(*this).current();
}

void FilterCombo::setCurrentIndex(int index)
{
    filterNative(*this).setCurrent(index);
}

void FilterCombo::setOnMaskChosen(std::function<void(const std::string& mask)> handler)
{
    FilterNative& box = filterNative(*this);
    if (!handler) {
        box.chosen = nullptr;
        return;
    }
    box.chosen = [this, handler = std::move(handler)](int index) { handler(maskAt(index)); };
}

} // namespace tandrel
