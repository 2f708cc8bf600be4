/*
 * Drives the main window through its real Qt widgets and checks its layout, hints, focus order,
 * accessible names and closing, then how it starts when the current folder is unusable. The window
 * tests each get a fresh form from the fixture and reach a control either through the form's own
 * wrapper or through the widget behind it. The start-folder tests set up the current folder, HOME
 * and any held listings first, and only then build or restart the form, because it looks at them
 * while starting. They run the event loop until the expected state appears and finally compare the
 * collected error messages.
 */
#include "support/form_fixture.h"

#include "core/fs.h"
#include "platform/application.h"
#include "platform/drive_combo.h"
#include "platform/file_list.h"
#include "platform/filter_combo.h"
#include "platform/folder_list.h"
#include "platform/label.h"
#include "platform/panel.h"
#include "platform/qt/control_native.h"
#include "platform/qt/drive_combo_widget.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/filter_combo_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/recent_folders_combo_widget.h"
#include "platform/qt/speed_button_widget.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/qt/thin_frame_edit.h"
#include "platform/recent_folders_combo.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"
#include "platform/window_frame.h"
#include "support/environment.h"
#include "support/gated_listing.h"
#include "versionlist/list_dialogs.h"

#include "versionlist/qt/list_file_dialog.h"
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace tandrel {
namespace {

using test::FormFixture;
using test::TempFolder;

// googletest constructs this anew for each test, so no test sees a form that another one has
// resized, shown or filled.
class MainWindow : public ::testing::Test, public FormFixture {};

TEST_F(MainWindow, FirstStartOpensAtTheOriginWithTheMinimumSize)
{
    TForm1& f = *form;
    // The form is not shown yet, so these are the sizes it has straight after construction. The
    // three column widths fill the grid exactly: 97 + 90 + 102 = 289.
    EXPECT_EQ(outerBounds(*widgetOf(&f)), QRect(0, 0, 560, 204));
    EXPECT_EQ(gridWidget(f.DataGrid)->size(), QSize(289, 112));
    EXPECT_EQ(f.DataGrid->colWidth(0), 97);
    EXPECT_EQ(f.DataGrid->colWidth(1), 90);
    EXPECT_EQ(f.DataGrid->colWidth(2), 102);
    EXPECT_EQ(widgetOf(f.DirectoryList)->height(), 112);
    EXPECT_EQ(widgetOf(f.Status)->width(), 249);
    EXPECT_EQ(widgetOf(f.History)->width(), 325);
    EXPECT_EQ(f.caption(), "Tandrel");
    // The timer is armed but cannot have fired, as no event loop has run in this test. That is why
    // Ready is still false here.
    EXPECT_TRUE(f.WaitTimer->isActive());
    EXPECT_EQ(f.WaitTimer->interval(), 500);
    EXPECT_FALSE(Ready);
}

TEST_F(MainWindow, LayoutFollowsTheWindowAndKeepsItsMinimum)
{
    TForm1& f = *form;
    f.show();
    setOuterSize(*widgetOf(&f), QSize(800, 300));
    // The window grew by 240 x 96 from its minimum of 560 x 204, and every stretching control
    // takes the whole difference. The grid goes from 289 to 529 wide and from 112 to 208 high.
    // Only the file name column widens, from 97 to 337, so the columns still fill the grid.
    EXPECT_EQ(f.DataGrid->width(), 529);
    EXPECT_EQ(f.DataGrid->colWidth(0), 337);
    EXPECT_EQ(widgetOf(f.Status)->width(), 489);
    EXPECT_EQ(widgetOf(f.History)->width(), 565);
    EXPECT_EQ(f.DataGrid->height(), 208);
    EXPECT_EQ(widgetOf(f.DirectoryList)->height(), 208);
    EXPECT_EQ(f.Panel1->width(), f.width());

    // Only the dimension that is too small snaps back.
    setOuterSize(*widgetOf(&f), QSize(700, 100));
    // A height of 100 is raised to 204 while the width of 700 is kept. The next resize is the
    // reverse case: the width of 300 becomes 560 and the height of 250 stays.
    EXPECT_EQ(outerBounds(*widgetOf(&f)).size(), QSize(700, 204));
    setOuterSize(*widgetOf(&f), QSize(300, 250));
    EXPECT_EQ(outerBounds(*widgetOf(&f)).size(), QSize(560, 250));
}

TEST_F(MainWindow, ControlsStandAtTheirDesignedPlaces)
{
    TForm1& f = *form;
    // Rectangles are x, y, width, height. The buttons are 25 wide but placed 24 apart, so
    // neighbours share a one-pixel border. The status box and the grid end at the same x, 296 +
    // 249 = 256 + 289 = 545; a change to one has to be matched in the other.
    const struct {
        QWidget* control;
        QRect geometry;
    } cases[] = {
        {buttonWidget(f.SaveBtn), {0, 0, 25, 25}},     {buttonWidget(f.OpenBtn), {24, 0, 25, 25}},
        {buttonWidget(f.DownBtn), {48, 0, 25, 25}},    {buttonWidget(f.UpBtn), {72, 0, 25, 25}},
        {buttonWidget(f.HelpBtn), {96, 0, 25, 25}},    {buttonWidget(f.SpeedButton1), {120, 0, 25, 25}},
        {buttonWidget(f.ExitBtn), {144, 0, 25, 25}},   {widgetOf(f.History), {224, 2, 325, 21}},
        {widgetOf(f.DriveBox), {8, 32, 73, 19}},       {widgetOf(f.FilterBox), {88, 32, 161, 21}},
        {widgetOf(f.SLabel), {256, 32, 40, 17}},       {widgetOf(f.Status), {296, 32, 249, 19}},
        {widgetOf(f.FileListBox), {328, 32, 209, 17}}, {widgetOf(f.DirectoryList), {8, 56, 241, 112}},
        {gridWidget(f.DataGrid), {256, 56, 289, 112}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->accessibleName().toStdString();
    EXPECT_EQ(widgetOf(f.Label1)->pos(), QPoint(192, 5));
    EXPECT_EQ(f.Label1->caption(), "Scan:");
    EXPECT_EQ(f.Status->text(), "Status");
    EXPECT_TRUE(widgetOf(f.Status)->isReadOnly());
}

TEST_F(MainWindow, ToolbarButtonsShowTheirHintsAndShortcutsAndTakeNoFocus)
{
    TForm1& f = *form;
    // The tool tip is the hint with the shortcut in brackets, while the accessible name is the
    // hint alone. The help button has no shortcut, so its two texts are equal.
    const struct {
        SpeedButtonWidget* button;
        const char* hint;
        const char* toolTip;
    } buttons[] = {
        {buttonWidget(f.SaveBtn), "Save version list", "Save version list (Ctrl+S)"},
        {buttonWidget(f.OpenBtn), "Load version list and compare", "Load version list and compare (Ctrl+O)"},
        {buttonWidget(f.DownBtn), "Next difference down", "Next difference down (F3)"},
        {buttonWidget(f.UpBtn), "Next difference up", "Next difference up (Shift+F3)"},
        {buttonWidget(f.HelpBtn), "About (help)", "About (help)"},
        {buttonWidget(f.SpeedButton1), "Abort scan", "Abort scan (Esc)"},
        {buttonWidget(f.ExitBtn), "Exit", "Exit (Ctrl+Q)"},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->toolTip(), b.toolTip);
        EXPECT_EQ(b.button->accessibleName(), b.hint);
        // Without a focus policy a click on a button leaves the keyboard focus where it was, for
        // instance in the grid.
        EXPECT_EQ(b.button->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(b.button->parentWidget(), widgetOf(f.Panel1));
        EXPECT_FALSE(b.button->icon().isNull()) << b.hint;
    }
}

TEST_F(MainWindow, StatusCoversTheHiddenFileListAndHistoryLiesOverTheToolbar)
{
    TForm1& f = *form;
    // Qt keeps sibling widgets in stacking order in the parent's child list: a later child is
    // drawn over an earlier one, and raising a widget moves it to the end. Comparing indexes
    // therefore compares who covers whom.
    const QList<QObject*> order = widgetOf(&f)->children();
    const auto place = [&](QObject* o) { return order.indexOf(o); };
    EXPECT_LT(place(widgetOf(f.SLabel)), place(widgetOf(f.FileListBox)));
    EXPECT_LT(place(widgetOf(f.FileListBox)), place(widgetOf(f.Panel1)));
    EXPECT_LT(place(widgetOf(f.Panel1)), place(widgetOf(f.DirectoryList)));
    EXPECT_LT(place(gridWidget(f.DataGrid)), place(widgetOf(f.Status)));
    EXPECT_LT(place(widgetOf(f.Status)), place(widgetOf(f.History)));
    f.show();
    // childAt() passes over hidden widgets, hence the show() before it. It may also return a
    // widget inside the status box, so an inner child counts as a hit too.
    QWidget* over = widgetOf(&f)->childAt(widgetOf(f.FileListBox)->geometry().center());
    EXPECT_TRUE(over == widgetOf(f.Status) || widgetOf(f.Status)->isAncestorOf(over));
    // Horizontally the file list spans 328 to 536 and the status box 296 to 544; both start at y
    // 32, with heights of 17 and 19. The list is thus covered completely, not just at its centre.
    EXPECT_TRUE(widgetOf(f.Status)->geometry().contains(widgetOf(f.FileListBox)->geometry()));
}

TEST_F(MainWindow, TabOrderRunsFromTheFolderListToTheRecentFoldersOverSeenAndNamedStops)
{
    TForm1& f = *form;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widgetOf(&f)));
    // What Tab reaches from the folder list, once round.
    std::vector<QWidget*> stops;
    QWidget* w = widgetOf(f.DirectoryList);
    // Qt's focus chain is a ring, so the walk ends when it comes back to the folder list. The test
    // stands at the bottom of the loop because the walk also begins there.
    do {
        // The chain also holds widgets that Tab skips: hidden or disabled ones and those without a
        // Tab focus policy. A widget with a focus proxy hands its focus on and would not be a stop
        // of its own.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy())
            stops.push_back(w);
        w = w->nextInFocusChain();
    } while (w != widgetOf(f.DirectoryList));
    const std::vector<QWidget*> chain = {widgetOf(f.DirectoryList), widgetOf(f.DriveBox),
                                         widgetOf(f.FilterBox),     gridWidget(f.DataGrid),
                                         widgetOf(f.Status),        widgetOf(f.History)};
    EXPECT_EQ(stops, chain);
    for (QWidget* stop : stops) {
        const std::string name =
            QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name).toStdString();
        EXPECT_FALSE(name.empty()) << stop->metaObject()->className();
        // Nothing lies over it where the focus would show.
        QWidget* over = widgetOf(&f)->childAt(stop->mapTo(widgetOf(&f), stop->rect().center()));
        EXPECT_TRUE(over == stop || stop->isAncestorOf(over)) << name;
    }
}

// What a screen reader gets: each box named besides its value, on Linux too, where Qt names
// a combo box after its text; the status box read-only and nothing else.
TEST_F(MainWindow, ControlsCarryAccessibleNamesBesideTheirValues)
{
    TForm1& f = *form;
    EXPECT_EQ(widgetOf(f.DirectoryList)->accessibleName(), "Folders");
    EXPECT_EQ(gridWidget(f.DataGrid)->accessibleName(), "Versions");
    // The box needs a current entry, or there would be no value to tell apart from its name
    // "Scan".
    widgetOf(f.History)->addFolder("/srv/app");
    widgetOf(f.History)->setCurrentIndex(0);
    const struct {
        QWidget* control;
        QString name;
        QString value;
    } cases[] = {
        {widgetOf(f.DriveBox), "Drive", widgetOf(f.DriveBox)->currentText()},
        {widgetOf(f.FilterBox), "File types", "all types listed below"},
        {widgetOf(f.History), "Scan", "/srv/app"},
        {widgetOf(f.Status), "Status", "Status"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(c.control);
        EXPECT_EQ(control->text(QAccessible::Name), c.name);
        EXPECT_EQ(control->text(QAccessible::Value), c.value) << c.name.toStdString();
    }
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(widgetOf(f.Status));
    EXPECT_EQ(status->role(), QAccessible::EditableText);
    EXPECT_TRUE(status->state().readOnly);
    // Read-only and editable are separate state bits in Qt's accessibility interface, so both are
    // checked. The role stays that of a text field, whose content can still be read through the
    // text interface.
    EXPECT_FALSE(status->state().editable);
    ASSERT_NE(status->textInterface(), nullptr);
    EXPECT_EQ(status->textInterface()->text(0, status->textInterface()->characterCount()), "Status");
    QAccessibleInterface* history = QAccessible::queryAccessibleInterface(widgetOf(f.History));
    EXPECT_EQ(history->role(), QAccessible::ComboBox);
    EXPECT_EQ(history->childCount(), 2); // its list and its text field

    // Collects the names of the controls that are linked to this one as its label. Comparing the
    // whole list also catches a control that is labelled twice or not at all.
    const auto labelsOf = [](QWidget* control) {
        QStringList labels;
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        return labels;
    };
    EXPECT_EQ(labelsOf(widgetOf(f.History)), QStringList{"Scan:"});
    EXPECT_EQ(labelsOf(widgetOf(f.Status)), QStringList{"Status"});
}

TEST_F(MainWindow, GridIsTitledAndFilterOffersSixEntries)
{
    TForm1& f = *form;
    EXPECT_EQ(f.DataGrid->colCount(), 3);
    // One title row and one data row: the grid keeps a row below the fixed one even before
    // anything is listed.
    EXPECT_EQ(f.DataGrid->rowCount(), 2);
    EXPECT_EQ(f.DataGrid->fixedRows(), 1);
    EXPECT_EQ(f.DataGrid->defaultRowHeight(), 18);
    EXPECT_EQ(f.DataGrid->cell(0, 0), " File Name");
    EXPECT_EQ(f.DataGrid->cell(1, 0), " Version");
    EXPECT_EQ(f.DataGrid->cell(2, 0), " Old Version");
    ASSERT_EQ(widgetOf(f.FilterBox)->count(), 6);
    EXPECT_EQ(widgetOf(f.FilterBox)->currentIndex(), 0);
    EXPECT_EQ(widgetOf(f.FilterBox)->itemText(3), "drv files(*.drv)");
    // The first entry joins the masks of the five single types that follow it. It is also the
    // current one at the start, so the file list must already carry the same mask.
    EXPECT_EQ(widgetOf(f.FilterBox)->maskAt(0), "*.exe;*.dll;*.drv;*.ocx;*.vxd");
    EXPECT_EQ(widgetOf(f.FilterBox)->maskAt(5), "*.vxd");
    EXPECT_EQ(widgetOf(f.FileListBox)->mask(), widgetOf(f.FilterBox)->maskAt(0));
}

TEST_F(MainWindow, DialogsStartInTheExecutablesFolderAndTheHelpFileSitsBesideIt)
{
    // The fixture names the program after a folder of its own.
    TForm1& f = *form;
    EXPECT_EQ(f.versionLists().folder(), temp.path());
    // This has to come before the call of openDialog() on the next line, which creates the dialog
    // and would make the check fail.
    EXPECT_EQ(f.OpenDialog, nullptr) << "made on first use";
    EXPECT_EQ(f.versionLists().openDialog()->directory().absolutePath().toStdString(), temp.path());
    EXPECT_EQ(f.versionLists().saveDialog()->directory(), f.versionLists().openDialog()->directory());
    EXPECT_EQ(TandrelApplication::instance().helpFile(), programPath() + ".hlp");

    // Without a path of the test's own, the files are the executable's.
    const std::string exe = fs::executablePath();
    // The application object is shared by both forms, so building this second one replaces the
    // help file name that the fixture's form had set.
    TForm1 plain;
    // Cuts the program's name off its path: "/opt/app/prog" gives "/opt/app", without the slash at
    // the end.
    EXPECT_EQ(plain.versionLists().folder(), exe.substr(0, exe.find_last_of('/')));
    EXPECT_EQ(TandrelApplication::instance().helpFile(), exe + ".hlp");
}

TEST_F(MainWindow, ClickInTheStatusBoxLeavesNoCaret)
{
    TForm1& f = *form;
    f.show();
    // Qt gives keyboard focus only within the active window. Without this line the box would lack
    // the focus in any case and the check would prove nothing.
    QApplication::setActiveWindow(widgetOf(&f));
    QTest::mouseClick(widgetOf(f.Status), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(widgetOf(f.Status)->hasFocus());
    EXPECT_TRUE(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == widgetOf(&f));
    // The box must refuse the focus by itself. Disabling it would have the same effect on the
    // focus but is not wanted here.
    EXPECT_TRUE(widgetOf(f.Status)->isEnabled());
    EXPECT_FALSE(widgetOf(f.Status)->hasSelectedText());
}

TEST_F(MainWindow, ExitButtonClosesTheWindowLikeItsCloseBox)
{
    TForm1& f = *form;
    f.show();
    QTest::mouseClick(buttonWidget(f.ExitBtn), Qt::LeftButton);
    EXPECT_FALSE(f.visible());
    // Closing only hides the window and does not destroy the form, so the same object can be shown
    // again and closed a second way.
    f.show();
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.visible());
}

// Starts the process in a folder of the test's making, with HOME pointing elsewhere;
// both are put back afterwards.
class StartedIn {
public:
    // This only saves the current folder and sets HOME; the test enters its start folder
    // afterwards. Build it while the current folder still exists, because current_path() throws
    // when the folder is gone.
    explicit StartedIn(const std::string& home)
        : cwd_(std::filesystem::current_path()), home_("HOME", home.c_str())
    {
    }
    // The body runs before the members are destroyed, so the current folder is put back first and
    // HOME after it.
    ~StartedIn() { std::filesystem::current_path(cwd_); }

private:
    std::filesystem::path cwd_;
    test::ScopedEnvironment home_;
};

TEST(StartFolder, OneThatCannotBeEnteredIsReportedOnceAndTheHomeFolderUsed)
{
    const struct {
        const char* what;
        // Enters the start folder from the test's base folder; returns what undoes it.
        std::function<std::function<void()>(const std::string& base)> enter;
        const char* message;
    } cases[] = {
        {"deleted",
         [](const std::string& base) {
             std::filesystem::create_directory(base + "/gone");
             // A process may stay in a folder that has been removed, but asking the system for its
             // path then fails. This is the state the form finds when it starts.
             std::filesystem::current_path(base + "/gone");
             std::filesystem::remove(base + "/gone");
             return std::function<void()>([] {});
         },
         "File not found"},
        {"path longer than the system allows",
         [](const std::string& base) {
             std::filesystem::current_path(base);
             const std::string step(200, 'd');
             int depth = 0;
             // Each level adds 201 characters, the name and a slash, until the path exceeds
             // PATH_MAX. With a limit of 4096 and a base of 20 characters that takes 21 levels: 20
             // + 21 * 201 = 4241. The folders are made one by one with relative names, since no
             // call would accept the full path.
             for (std::size_t length = base.size(); length <= PATH_MAX; length += step.size() + 1, ++depth) {
                 EXPECT_EQ(::mkdir(step.c_str(), 0755), 0);
                 EXPECT_EQ(::chdir(step.c_str()), 0);
             }
             // Back by relative steps from the deepest folder, since the full path is too long
             // for the system.
             const int deepest = ::open(".", O_RDONLY | O_DIRECTORY);
             return std::function<void()>([depth, step, deepest] {
                 EXPECT_EQ(::fchdir(deepest), 0);
                 ::close(deepest);
                 // A folder can be removed only when it is empty, so the tree is taken down from
                 // the deepest level upwards, one step for each level made.
                 for (int i = 0; i < depth; ++i) {
                     EXPECT_EQ(::chdir(".."), 0);
                     EXPECT_EQ(::rmdir(step.c_str()), 0);
                 }
             });
         },
         "I/O error 36"},
    };
    for (const auto& c : cases) {
        TempFolder base;
        const std::string home = base.makeFolder("home");
        // Declared after the base folder, so it is destroyed first and the process has left the
        // base folder by the time that object goes.
        StartedIn started(home);
        const std::function<void()> undo = c.enter(base.path());
        {
            FormFixture fixture;
            // Comparing the whole list demands exactly one message, so a second report of the same
            // failure would be noticed.
            EXPECT_EQ(fixture.errors, std::vector<std::string>{c.message}) << c.what;
            EXPECT_EQ(fixture.form->DirectoryList->directory(), home) << c.what;
            EXPECT_EQ(fixture.form->FileListBox->directory(), home) << c.what;
        }
        // Runs after the inner block has destroyed the form, because it changes the current folder
        // of the whole process.
        undo();
    }
}

// A deleted start folder and a home folder on a dead share: the window comes, at the root,
// and moves to the home folder once it answers.
TEST(StartFolder, AHomeFolderThatHangsIsEnteredWhenItAnswers)
{
    TempFolder base;
    const std::string home = base.makeFolder("home");
    base.write("home/f000.dll", "data");
    StartedIn started(home);
    std::filesystem::create_directory(base.path() + "/gone");
    std::filesystem::current_path(base.path() + "/gone");
    std::filesystem::remove(base.path() + "/gone");
    test::GatedListings gates;
    // The gate must be closed before the form exists, or the listing of the home folder could be
    // finished before the test looks at the root.
    gates.close(home);
    FormFixture fixture;
    TForm1& form = *fixture.form;
    EXPECT_EQ(fixture.errors, std::vector<std::string>{"File not found"});
    EXPECT_EQ(form.DirectoryList->directory(), "/");
    // Waits until the request for the home folder is really held at the gate. Opening it earlier
    // would not show that the form copes with a late answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(home) == 1; }, test::patienceMs));
    gates.open(home);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.DirectoryList->directory() == home && form.FileListBox->directory() == home; },
        test::patienceMs));
    EXPECT_EQ(fs::currentFolder(), home);
    // The late move to the home folder must not add a report to the one made at the start.
    EXPECT_EQ(fixture.errors.size(), 1u);
}

// A start folder on a dead share: the window comes and answers while its check hangs. The
// folder goes away meanwhile, so that the check fails when it returns.
TEST(StartFolder, OneWhoseCheckHangsIsLeftWhenItFailsUnlessAFolderWasChosenMeanwhile)
{
    for (const bool remembered : {false, true}) {
        TempFolder base;
        const std::string home = base.makeFolder("home");
        base.write("home/f000.dll", "data");
        const std::string other = base.makeFolder("other");
        base.write("other/f000.dll", "data");
        base.write("other/f001.dll", "data");
        const std::string start = base.makeFolder("start");
        StartedIn started(home);
        FormFixture fixture;
        if (remembered)
            fixture.temp.write("tandrel.INI", "[History]\r\n0=" + other + "\r\nLast=0\r\n");
        std::filesystem::current_path(start);
        test::GatedListings gates;
        gates.close(start);
        fixture.restart();
        // Taken only after restart(), so that it refers to the form that started in the held
        // folder.
        TForm1& form = *fixture.form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widgetOf(&form)));
        // The check and the folder list's listing, both held.
        ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(start) == 2; }, test::patienceMs));
        // The click gets through although two requests are still held, which shows that the
        // window's own thread is not waiting for them.
        QTest::mouseClick(buttonWidget(form.SpeedButton1), Qt::LeftButton);
        EXPECT_TRUE(AbortScan);
        // A remembered folder is scanned without waiting for the check; the start folder is not.
        if (remembered) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return widgetOf(form.FileListBox)->directory() == other
                        && form.Status->text() == " Processed all files";
                },
                test::patienceMs));
        } else {
            // Calls the timer's handler directly instead of waiting for its interval. No status
            // text appears, so no scan has begun while the check is pending.
            form.WaitTimerTimer(form.WaitTimer);
            EXPECT_TRUE(fixture.statusTexts.empty());
        }

        // The order matters: the folder goes while the check is still held, so the check fails
        // once the gate opens.
        std::filesystem::remove(start);
        gates.open(start);
        const std::string expected = remembered ? other : home;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.errors.empty(); }, test::patienceMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // All three conditions are needed, since the folder can already be right while the
                // list is still being read or the scan still runs.
                return widgetOf(form.FileListBox)->directory() == expected
                    && !widgetOf(form.DirectoryList)->listing() && !Scanning;
            },
            test::patienceMs))
            << remembered;
        EXPECT_EQ(fixture.errors, std::vector<std::string>{"File not found"}) << remembered;
        EXPECT_EQ(widgetOf(form.DirectoryList)->directory(), expected) << remembered;
        EXPECT_EQ(form.Status->text(), " Processed all files") << remembered;
        // One title row plus one row per file: "other" holds two files, which gives 3, and home
        // holds one, which gives 2. A new grid has two rows as well, so for home it is the status
        // text above that shows the scan took place.
        EXPECT_EQ(form.DataGrid->rowCount(), remembered ? 3 : 2) << remembered;
    }
}

} // namespace
} // namespace tandrel
