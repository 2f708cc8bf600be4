// The Qt widget behind FilterCombo (platform/filter_combo.h), which says what it does; tests reach it
// through widgetOf().
#pragma once

#include <QComboBox>

#include <string>
#include <vector>

namespace tandrel {

class FilterComboWidget : public QComboBox {
    Q_OBJECT
public:
    explicit FilterComboWidget(QWidget* parent = nullptr);

    void setFilter(const std::string& filter);
    std::string mask() const; // of the entry shown
    std::string maskAt(int index) const;

signals:
    // The user chose an entry (also the one already shown).
    void maskChosen(const std::string& mask);

private:
    std::vector<std::string> masks_;
};

class FilterCombo;
FilterComboWidget* widgetOf(const FilterCombo* control);

} // namespace tandrel
