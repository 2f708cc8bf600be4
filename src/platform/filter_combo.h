// The file-type filter box: entries of a description and a mask, from a "desc|mask|..." text.
#pragma once

#include <QComboBox>

#include <string>
#include <vector>

namespace tandrel {

class FilterCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FilterCombo(QWidget* parent = nullptr);

    void setFilter(const std::string& filter);
    std::string mask() const; // of the entry shown
    std::string maskAt(int index) const;

signals:
    // The user chose an entry (also the one already shown).
    void maskChosen(const std::string& mask);

private:
    std::vector<std::string> masks_;
};

} // namespace tandrel
