// The About box: title, version, copyright and the way to the help file.
#pragma once

#include <QDialog>

namespace tandrel {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

extern TAboutBox* AboutBox;

} // namespace tandrel
