/*
 * Clicks the toolbar's help button and checks what opens: the right mouse button leads straight to
 * the help viewer, the left and middle ones to the About box, and from there to the viewer only
 * when the box closes with mrYes. The fixture installs its own box as the global AboutBox, so that
 * clickHelp can close it from a timer queued before the click. The viewer is looked up among the
 * form's children and stays there once made, so later clicks in a test meet the same one.
 */
#include "support/form_fixture.h"

#include "about/qt/about_box.h"
#include "about/qt/help_viewer.h"
#include "platform/folder_list.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/speed_button_widget.h"
#include "platform/speed_button.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace tandrel {
namespace {

// A guide whose contents topic lies far below its top, so that opening it at its contents shows.
std::string guide(const std::string& heading)
{
    std::string html = "<html><head><title>Guide</title></head><body><h1>" + heading + "</h1>";
    for (int i = 0; i < 200; ++i)
        html += "<p>Filler " + std::to_string(i) + "</p>";
    // The anchor's name is the fragment the viewer must open at. The heading stays at the top of
    // the text, where a test reads it to tell which version of the file is loaded.
    return html + "<h2><a name=\"contents\">Contents</a></h2><p>The end</p></body></html>";
}

class HelpButton : public ::testing::Test, public test::FormFixture {
protected:
    HelpButton()
    {
        // The global points at a member of this fixture, so it must be set before the first click
        // and cleared before the box is destroyed.
        AboutBox = &box;
        // Keeps the timer's handler from running while the tests process events.
        form->WaitTimer->stop();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widgetOf(form.get())));
    }
    ~HelpButton() override { AboutBox = nullptr; }

    std::string helpPath() const { return programPath() + ".hlp"; }
    // Null until the help is first opened.
    HelpViewer* viewer() const { return widgetOf(form.get())->findChild<HelpViewer*>(); }
    // A viewer that was hidden still exists, so finding one is not enough.
    bool helpShown() const { return viewer() && viewer()->isVisible(); }

    // Releases button over the toolbar's help button after a press there, at release (in the
    // button's coordinates); while the About box is open, closes it with result.
    void clickHelp(Qt::MouseButton button, QPoint release, int result)
    {
        aboutShown = false;
        // Queued before the click, as an open modal box would hold up the code after it. The first
        // event loop to run fires it: the box's own if the click opens it, else processEvents
        // below, where the box is not visible and aboutShown stays false.
        QTimer::singleShot(0, &box, [this, result] {
            aboutShown = box.isVisible();
            if (aboutShown)
                box.done(result);
        });
        QTest::mousePress(buttonWidget(form->HelpBtn), button, {}, QPoint(5, 5));
        QTest::mouseRelease(buttonWidget(form->HelpBtn), button, {}, release);
        // Also uses up the timer when no box opened, so that it cannot close the box of a later
        // click.
        QCoreApplication::processEvents();
    }

    TAboutBox box;
    bool aboutShown = false;
};

TEST_F(HelpButton, RightButtonOpensTheHelpAtItsContentsWithoutTheAboutBox)
{
    temp.write("tandrel.hlp", guide("First"));
    clickHelp(Qt::RightButton, QPoint(5, 5), TAboutBox::mrOk);
    EXPECT_FALSE(aboutShown);
    ASSERT_TRUE(helpShown());
    QTextBrowser* browser = viewer()->browser();
    EXPECT_TRUE(browser->toPlainText().startsWith("First"));
    EXPECT_EQ(browser->source().fragment(), "contents");
    // The bar leaves zero only if the viewer went down to the contents.
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    // A child of the form, and so destroyed with it, yet a window of its own.
    EXPECT_EQ(viewer()->parentWidget(), widgetOf(form.get()));
    EXPECT_TRUE(viewer()->isWindow());

    // Back at the top, then asked again: the same window, the file read afresh, at its contents.
    browser->verticalScrollBar()->setValue(0);
    HelpViewer* first = viewer();
    // A new heading shows whether the file is read again or the text already loaded is kept.
    temp.write("tandrel.hlp", guide("Second"));
    clickHelp(Qt::RightButton, QPoint(5, 5), TAboutBox::mrOk);
    EXPECT_EQ(widgetOf(form.get())->findChildren<HelpViewer*>().size(), 1);
    EXPECT_EQ(viewer(), first);
    EXPECT_TRUE(browser->toPlainText().startsWith("Second"));
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(HelpButton, LeftOrMiddleButtonShowsTheAboutBoxAndOnlyItsHelpButtonLeadsOn)
{
    temp.write("tandrel.hlp", guide("Guide"));
    // The second case releases left of the button, at x = -40, and the box must open all the same,
    // unlike with an ordinary click.
    const struct {
        const char* what;
        Qt::MouseButton button;
        QPoint release;
        int result;
        bool help;
    } cases[] = {
        {"left, closed with OK", Qt::LeftButton, QPoint(5, 5), TAboutBox::mrOk, false},
        {"left, released off the button", Qt::LeftButton, QPoint(-40, 60), TAboutBox::mrCancel, false},
        {"middle, closed with Help", Qt::MiddleButton, QPoint(5, 5), TAboutBox::mrYes, true},
    };
    for (const auto& c : cases) {
        // The viewer outlives a case, so it is hidden first; what helpShown finds afterwards is
        // this case's doing.
        if (viewer())
            viewer()->hide();
        clickHelp(c.button, c.release, c.result);
        EXPECT_TRUE(aboutShown) << c.what;
        EXPECT_FALSE(box.isVisible()) << c.what;
        EXPECT_EQ(helpShown(), c.help) << c.what;
    }
}

TEST_F(HelpButton, MissingHelpFileIsReportedByTheViewerAlone)
{
    const std::string before = form->Status->text();
    // This test writes no help file, so the viewer opens on a message naming the path it looked
    // for.
    clickHelp(Qt::RightButton, QPoint(5, 5), TAboutBox::mrOk);
    ASSERT_TRUE(helpShown());
    const QString text = viewer()->browser()->toPlainText();
    EXPECT_TRUE(text.contains("Cannot find")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(helpPath()))) << text.toStdString();
    EXPECT_TRUE(errors.empty());
    // Neither the error reports nor the status line may repeat what the viewer says.
    EXPECT_EQ(form->Status->text(), before);
}

TEST_F(HelpButton, F1OpensNothing)
{
    // With a help file in place, a missing file cannot be why nothing opens.
    temp.write("tandrel.hlp", guide("Guide"));
    QApplication::setActiveWindow(widgetOf(form.get()));
    widgetOf(form->DirectoryList)->setFocus();
    // Sent once to the focused list and once to the form itself, so that neither a child's
    // handling nor the form's own opens the help.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QTest::keyClick(widgetOf(form.get()), Qt::Key_F1);
    QCoreApplication::processEvents();
    // Stricter than not visible: the viewer may not even have been made.
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace tandrel
