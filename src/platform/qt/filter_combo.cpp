/*
 * Forwards each call on a filter drop-down to the Qt widget it creates in the constructor, which
 * holds all the state; widgetOf gets that widget back from the control.
 */
#include "platform/filter_combo.h"

#include "platform/qt/control_native.h"
#include "platform/qt/filter_combo_widget.h"

namespace tandrel {

FilterComboWidget* widgetOf(const FilterCombo* box)
{
    return typedWidget<FilterComboWidget>(box);
}

FilterCombo::FilterCombo(Control* parent)
    : Control(std::make_unique<Native>(new FilterComboWidget(widgetOf(parent))), parent)
{
}

void FilterCombo::setFilter(const std::string& filter)
{
    widgetOf(this)->setFilter(filter);
}

std::string FilterCombo::mask() const
{
    return widgetOf(this)->mask();
}

std::string FilterCombo::maskAt(int index) const
{
    return widgetOf(this)->maskAt(index);
}

int FilterCombo::count() const
{
    return widgetOf(this)->count();
}

int FilterCombo::currentIndex() const
{
    return widgetOf(this)->currentIndex();
}

void FilterCombo::setCurrentIndex(int index)
{
    widgetOf(this)->setCurrentIndex(index);
}

void FilterCombo::setOnMaskChosen(std::function<void(const std::string& mask)> handler)
{
    // The widget emits maskChosen from the user's own choice only, so setFilter and
    // setCurrentIndex select an entry without running the handler.
    setHandler(*this, widgetOf(this), &FilterComboWidget::maskChosen, std::move(handler));
}

} // namespace tandrel
