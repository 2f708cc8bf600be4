// The About box's Qt dialog.
#pragma once

#include "about/about_box.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tandrel {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int mrOk = tandrel::mrOk;
    static constexpr int mrCancel = tandrel::mrCancel;
    static constexpr int mrYes = tandrel::mrYes;

    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* HelpBtn = nullptr;

    // The close box, the system menu and Alt+F4 close it with mrCancel.
    void reject() override;

protected:
    void setVisible(bool visible) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreOnScreen();

    bool placed_ = false;
};

} // namespace tandrel
