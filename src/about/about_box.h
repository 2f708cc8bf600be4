// The About box: title, version, copyright and the way to the help file.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tandrel {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // The results it closes with, numbered as the platform numbers them.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    static constexpr int mrYes = 6;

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

extern TAboutBox* AboutBox;

} // namespace tandrel
