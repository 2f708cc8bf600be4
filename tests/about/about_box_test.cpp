/*
 * Opens the About box in its real modal loop and checks its layout, the result each key path
 * closes it with, and where it appears. Each test makes its own box. Because exec() blocks,
 * execWhile queues the test's steps first, and they run once the box is up; they must end by
 * closing it, or exec() does not return. Keys go to whichever widget has the focus, so the focus
 * order is tested along with the results.
 */
#include "about/qt/about_box.h"
#include "app/program.h"
#include "platform/application.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tandrel {
namespace {

// Runs action inside the box's modal loop and returns the result it closed with.
int execWhile(TAboutBox& box, std::function<void()> action)
{
    // A zero timer fires only once an event loop runs, which here is the one exec() starts below.
    QTimer::singleShot(0, &box, [&box, action] {
        // Without an active window no widget has the keyboard focus. A failure is only noted and
        // action still runs, since it is action that closes the box and lets exec() return.
        if (!QTest::qWaitForWindowActive(&box))
            ADD_FAILURE() << "the About box did not become active";
        action();
    });
    return box.exec();
}

void press(Qt::Key key)
{
    // The focus is looked up at each press, so a Tab or an arrow decides which button gets the
    // next key.
    QTest::keyClick(QApplication::focusWidget(), key);
}

class AboutBox : public ::testing::Test {
protected:
    AboutBox() { setUpWindows(TandrelApplication::instance()); }
};

TEST_F(AboutBox, ShowsTheProgramsTextsInItsDesignedPlaces)
{
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), "About");
    EXPECT_EQ(box.size(), QSize(242, 213));
    // Equal limits keep the user from resizing the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(box.Panel1->geometry(), QRect(8, 8, 225, 161));
    EXPECT_EQ(box.ProgramIcon->parentWidget(), box.Panel1);
    EXPECT_EQ(box.ProgramIcon->geometry(), QRect(8, 8, 93, 64));
    // The picture is stretched to the label's 93 by 64, whatever its own size.
    EXPECT_TRUE(box.ProgramIcon->hasScaledContents());
    EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
    const struct {
        QLabel* label;
        QPoint place;
        const char* text;
    } labels[] = {
        {box.ProductName, {112, 16}, "Tandrel"},
        {box.Version, {112, 40}, "Version 1.10"},
        {box.Copyright, {8, 80}, "Copyright \u00a9 2026 Tandrel authors"},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->parentWidget(), box.Panel1) << l.text;
        EXPECT_EQ(l.label->pos(), l.place) << l.text;
        EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text));
        // A label smaller than its size hint would cut its text.
        EXPECT_EQ(l.label->size(), l.label->sizeHint()) << l.text;
        // Inside the bevels, so that no text is cut.
        EXPECT_TRUE(box.Panel1->rect().adjusted(2, 2, -2, -2).contains(l.label->geometry())) << l.text;
    }
    EXPECT_EQ(box.OKButton->geometry(), QRect(23, 180, 75, 25));
    EXPECT_EQ(box.OKButton->text(), "OK");
    EXPECT_EQ(box.HelpBtn->geometry(), QRect(143, 180, 75, 25));
    EXPECT_EQ(box.HelpBtn->text(), "Help");
    EXPECT_EQ(box.Panel1->focusPolicy(), Qt::NoFocus);

    // White inside a frame of two bevels: dark then light along the top-left edge.
    const QImage image = box.Panel1->grab().toImage();
    // Taken from the box's palette, so the bevel checks hold under any colour scheme.
    const auto shade = [&](QPalette::ColorRole role) { return box.palette().color(role).rgb(); };
    EXPECT_EQ(image.pixel(112, 100), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(0, 50), shade(QPalette::Dark));
    EXPECT_EQ(image.pixel(1, 50), shade(QPalette::Light));
    // The panel is 225 wide, so column 224 is the outer bevel and 223 the inner. Light outside
    // dark here, against dark outside light on the left, makes a sunken edge around a raised one.
    // Image pixels match widget coordinates only at a scale factor of 1.
    EXPECT_EQ(image.pixel(224, 50), shade(QPalette::Light));
    EXPECT_EQ(image.pixel(223, 50), shade(QPalette::Dark));
}

TEST_F(AboutBox, KeysAndTheCloseBoxGiveTheirResults)
{
    // One box serves all cases, so each also checks that the showing before it left neither focus
    // nor result behind.
    TAboutBox box;
    const struct {
        const char* what;
        std::vector<Qt::Key> keys;
        int result;
    } cases[] = {
        {"Enter on OK", {Qt::Key_Return}, TAboutBox::mrOk},
        {"Tab to Help, Enter", {Qt::Key_Tab, Qt::Key_Enter}, TAboutBox::mrYes},
        // OK has the focus again at every showing.
        {"space on OK", {Qt::Key_Space}, TAboutBox::mrOk},
        {"Escape does nothing", {Qt::Key_Escape, Qt::Key_Return}, TAboutBox::mrOk},
        {"right arrow to Help, space", {Qt::Key_Right, Qt::Key_Space}, TAboutBox::mrYes},
        {"there and back by arrows", {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, TAboutBox::mrOk},
        {"Tab twice comes round to OK", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, TAboutBox::mrOk},
    };
    for (const auto& c : cases) {
        // Holds, for each key, whether the box was still open after it.
        std::vector<bool> stayedOpen;
        const int result = execWhile(box, [&] {
            EXPECT_EQ(QApplication::focusWidget(), box.OKButton) << c.what;
            for (Qt::Key key : c.keys) {
                press(key);
                stayedOpen.push_back(box.isVisible());
            }
            // Keys that failed to close the box would leave exec() running forever; this ends it,
            // and the last entry of stayedOpen then fails the case.
            if (box.isVisible())
                box.done(-1);
        });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(stayedOpen.back(), false) << c.what;
        // Together with the check above: closed by the last key and no sooner. Escape then Return
        // must give open, closed; had Escape closed the box, both entries would be false and the
        // count 2.
        EXPECT_EQ(std::count(stayedOpen.begin(), stayedOpen.end(), false), 1) << c.what;
    }
    // The close box cancels, although Escape, tried above, does not.
    EXPECT_EQ(execWhile(box, [&] { box.close(); }), TAboutBox::mrCancel);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutBox, FirstShowingIsCentredAndLaterOnesComeBackWhereItWasLeft)
{
    TAboutBox box;
    QRect screen;
    QPoint first;
    execWhile(box, [&] {
        screen = box.screen()->geometry();
        first = box.frameGeometry().topLeft();
        // Moved off centre both ways, so that a second showing centred again could not pass for
        // one that kept its place.
        box.move(first + QPoint(40, -30));
        box.done(TAboutBox::mrOk);
    });
    const QSize outer = box.frameGeometry().size();
    // The whole frame is centred, title bar included, with halves rounded down: a frame of 242 by
    // 213 on a screen of 800 by 600 starts at (279, 193), and after the move the second showing
    // must start at (319, 163).
    EXPECT_EQ(first, QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
    QPoint second;
    execWhile(box, [&] {
        second = box.frameGeometry().topLeft();
        box.done(TAboutBox::mrOk);
    });
    EXPECT_EQ(second, first + QPoint(40, -30));
}

} // namespace
} // namespace tandrel
