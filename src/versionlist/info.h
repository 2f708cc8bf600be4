// The description window that accompanies the version-list dialogs.
#pragma once

#include <QWidget>

namespace tandrel {

class Tinfo : public QWidget {
    Q_OBJECT
public:
    explicit Tinfo(QWidget* parent = nullptr);
};

extern Tinfo* info;

} // namespace tandrel
