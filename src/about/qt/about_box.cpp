/*
 * Lays out the modal About dialog and turns each way of closing it into one of the mr results. The
 * constructor builds the panel and the buttons; the buttons and reject() both end in done(), whose
 * number exec() returns through showAboutBoxModal() to the caller, which opens the help on mrYes.
 * The same dialog can be shown repeatedly: setVisible() puts the focus back on OK at each showing
 * but centres the window only for the first.
 */
#include "about/qt/about_box.h"
#include "tandrel/version.h"

#include "platform/application.h"
#include "platform/picture.h"
#include "platform/window_frame.h"

#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <qdrawutil.h>

#include <algorithm>

namespace tandrel {

TAboutBox* AboutBox = nullptr;

int showAboutBoxModal()
{
    // AboutBox must point to a dialog by now, as nothing here creates one. exec() runs an event
    // loop of its own until the dialog is done.
    return AboutBox->exec();
}

namespace {

// A white panel framed by a raised bevel inside a lowered one.
class BevelPanel : public QFrame {
public:
    explicit BevelPanel(QWidget* parent) : QFrame(parent)
    {
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
        // A plain child widget shows its parent's background; without this the white set above
        // would not be painted.
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The bevels take their shades from the dialog, not from the white panel.
        const QPalette shades = parentWidget()->palette();
        qDrawShadePanel(&painter, rect(), shades, true, 1);
        // One pixel further in on each side, so the two lines lie next to each other: in a panel
        // of 225 x 161 this one frames 223 x 159.
        qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), shades, false, 1);
    }
};

// The icon's backdrop is the colour of its bottom-left pixel; on the white panel it goes.
QPixmap withoutBackdrop(QImage image)
{
    // The format needs an alpha channel, or the transparent pixels written below could not be
    // stored.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // The match is by exact colour over the whole picture, so a pixel of this colour inside the
    // drawing turns transparent too.
    const QRgb backdrop = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == backdrop)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(image);
}

QLabel* panelLabel(QWidget* panel, const char* text, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(text), panel);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* dialogButton(QWidget* box, const char* caption, int left)
{
    auto* button = new QPushButton(caption, box);
    // In the dialog's width of 242, lefts of 23 and 143 leave margins of 23 and 24 and a gap of 45
    // between the buttons.
    button->setGeometry(left, 180, 75, 25);
    // The focused button answers Enter.
    button->setAutoDefault(true);
    return button;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle("About");
    // Set before the labels are made: panelLabel() sizes each one to its text in the font it
    // inherits from here.
    setFont(TandrelApplication::windowFont());
    setFixedSize(242, 213);

    Panel1 = new BevelPanel(this);
    Panel1->setGeometry(8, 8, 225, 161);
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(8, 8, 93, 64);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(withoutBackdrop(programImage(":/tandrel.xpm")));
    ProductName = panelLabel(Panel1, "Tandrel", 112, 16);
    Version = panelLabel(Panel1, (std::string("Version ") + programVersion).c_str(), 112, 40);
    Copyright = panelLabel(Panel1, "Copyright \u00a9 2026 Tandrel authors", 8, 80);

    OKButton = dialogButton(this, "OK", 23);
    HelpBtn = dialogButton(this, "Help", 143);
    setTabOrder(OKButton, HelpBtn);
    // A push button acts on arrow keys itself, so the dialog has to see them before the button
    // does.
    OKButton->installEventFilter(this);
    HelpBtn->installEventFilter(this);
    connect(OKButton, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { done(mrYes); });
}

void TAboutBox::reject()
{
    // QDialog's own reject() would end with 0, which is none of the mr results.
    done(mrCancel);
}

void TAboutBox::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        if (!placed_) {
            placed_ = true;
            centreOnScreen();
            // Again once its outer size is known.
            whenFramed(*this, [this] { centreOnScreen(); });
        }
        // The last showing may have ended with the focus on Help; Enter must answer OK again.
        OKButton->setFocus();
    }
    QDialog::setVisible(visible);
}

// Centres on the whole screen, panels included. A 242 x 213 window on a 1920 x 1080 screen goes to
// 839, 433; one larger than the screen is held at its top left corner rather than moved off it.
void TAboutBox::centreOnScreen()
{
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    const QSize outer = frameGeometry().size();
    move(screen.left() + std::max(0, (screen.width() - outer.width()) / 2),
         screen.top() + std::max(0, (screen.height() - outer.height()) / 2));
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // Neither button is a cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Passed on to QDialog, the key would call reject() and close the box with mrCancel.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == OKButton || watched == HelpBtn)) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Two buttons: every arrow moves the focus to the other one.
            (watched == OKButton ? HelpBtn : OKButton)->setFocus(Qt::TabFocusReason);
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tandrel
