/*
 * Drives the version list window's Save and Open from the button or key to the written file or the
 * compared grid, with real files in a temporary folder. A dialog runs its own modal loop, so a
 * test queues its action with whenDialogShows before opening it, records what it sees in locals
 * and checks them once the dialog has closed. A path that does not answer is played by closing a
 * gate on it; the test waits for the access to arrive there, looks at the window, then opens the
 * gate. The fixture's infoWindow is shared with the window's code through the global info.
 */
#include "support/form_fixture.h"

#include "core/fs.h"
#include "platform/announce.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/speed_button_widget.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/qt/thin_frame_edit.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"
#include "support/gated_listing.h"
#include "support/module_builder.h"
#include "support/open_counter.h"
#include "versionlist/list_dialogs.h"
#include "versionlist/qt/info.h"

#include "versionlist/qt/list_file_dialog.h"
#include <QAbstractFileIconProvider>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QListView>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandrel {
namespace {

using Rows = std::vector<std::string>;

// Runs action on the file dialog once it is on the screen, from inside its modal loop.
void whenDialogShows(std::function<void(ListFileDialog*)> action)
{
    // The closure holds itself weakly and each pending timer holds it strongly: it lives as long
    // as a look is still due and is freed after the action has run.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, weak = std::weak_ptr(poll)] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ListFileDialog*>(window);
            // The handle is asked only of a visible dialog, since one not yet shown may have no
            // window. Exposed means on the screen, so keys and focus work inside the action.
            if (dialog && dialog->isVisible() && dialog->windowHandle()->isExposed()) {
                action(dialog);
                // Returning without a new timer is what makes the action run once.
                return;
            }
        }
        if (auto again = weak.lock())
            QTimer::singleShot(10, [again] { (*again)(); }); // keeps the poll alive until it has run
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// The row of the entry named so in the dialog's list, once its folder is listed with count entries.
QModelIndex listedEntry(ListFileDialog* dialog, int count, const std::string& name)
{
    // The count has to cover all the entries that pass the filter, folders included: for three
    // lists and one folder it is 4. Looking the name up earlier could miss an entry that has not
    // been listed yet.
    FolderEntryModel* model = dialog->entries();
    (void)QTest::qWaitFor([&] { return model->rowCount() == count; }, test::patienceMs);
    return model->index(model->rowOf(QString::fromStdString(name)));
}

void typeAndAccept(ListFileDialog* dialog, const std::string& name)
{
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // Setting the text does not count as editing, so the completion popup stays away; tests that
    // want it show it or type with keys.
    edit->setText(QString::fromStdString(name));
    QMetaObject::invokeMethod(dialog, "accept");
}

// Keys as the window system delivers them, so that a modal dialog's blocking applies.
void typeInto(QWidget* widget, const std::string& text)
{
    // The key goes to the native window, which passes it to the widget that has the focus there.
    // Callers set the focus first; widget only tells which window is meant.
    for (char c : text)
        QTest::keyClick(widget->window()->windowHandle(), c);
}

// Whether the dialog was on the screen when the description window was shown: mapped any
// earlier, the window manager would stack the dialog over it.
class ShownAfterDialog : public QObject {
public:
    explicit ShownAfterDialog(QWidget* window) { window->installEventFilter(this); }
    bool shownAfter = false;

protected:
    // At the Show event the description window's parent widget is the dialog it belongs to. Each
    // Show overwrites the flag, so the last one counts; returning false lets the event go on to
    // the window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QWidget* dialog = static_cast<QWidget*>(watched)->parentWidget();
            shownAfter = dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed();
        }
        return false;
    }
};

class VersionListWindow : public ::testing::Test, public test::FormFixture {
protected:
    // The member infoWindow exists by the time this body runs, and is still alive when the
    // destructor's body clears the global again.
    VersionListWindow() { info = &infoWindow; }
    ~VersionListWindow() override { info = nullptr; }

    // Recorded statuses are dropped after the folder has changed, then the timer's handler is
    // called directly, so statusTexts holds what this scan says and nothing from before.
    void scan(const std::string& folder)
    {
        widgetOf(form->DirectoryList)->setDirectory(folder);
        statusTexts.clear();
        form->WaitTimerTimer(form->WaitTimer);
    }
    // Data rows as "name,version,old".
    Rows rows() const
    {
        // The heading row is skipped. A row with nothing to compare ends in a comma, and one that
        // only the list knows has an empty middle: "x.dll,,9".
        Rows out;
        for (int r = 1; r < form->DataGrid->rowCount(); ++r)
            out.push_back(form->DataGrid->cell(0, r) + "," + form->DataGrid->cell(1, r) + ","
                          + form->DataGrid->cell(2, r));
        return out;
    }
    // Fills the grid without a scan, so names and versions can be chosen freely. Column 2, the old
    // version, is not touched.
    void fill(const Rows& nameAndVersion)
    {
        StringGridWidget* grid = gridWidget(form->DataGrid);
        grid->setRowCount(static_cast<int>(nameAndVersion.size()) + 1);
        grid->setFixedRows(1);
        for (std::size_t i = 0; i < nameAndVersion.size(); ++i) {
            // Splits at the first comma: "b.dll," gives an empty version. Text without a comma
            // would land whole in both cells, since npos + 1 wraps to 0, so each entry needs one.
            const auto comma = nameAndVersion[i].find(',');
            grid->setCell(0, static_cast<int>(i) + 1, nameAndVersion[i].substr(0, comma));
            grid->setCell(1, static_cast<int>(i) + 1, nameAndVersion[i].substr(comma + 1));
        }
    }
    void load(const std::string& path)
    {
        // The path is captured by value and the action queued before the click. The click returns
        // once the dialog has closed, and callers check the grid and the status straight after.
        whenDialogShows([path](ListFileDialog* dialog) { typeAndAccept(dialog, path); });
        QTest::mouseClick(buttonWidget(form->OpenBtn), Qt::LeftButton);
    }

    Tinfo infoWindow;
};

// Pins the look the window has before any dialog borrows it: hidden, at its fixed place, with no
// frame buttons. Tinfo is built by the fixture and not shown here, so these are the values its
// constructor sets.
TEST_F(VersionListWindow, TheDescriptionWindowIsDesignedHiddenWithoutFrameButtons)
{
    EXPECT_FALSE(infoWindow.isVisible());
    EXPECT_EQ(infoWindow.windowTitle(), "Info");
    EXPECT_EQ(infoWindow.frameGeometry(), QRect(301, 87, 429, 68));
    EXPECT_FALSE(infoWindow.windowFlags()
                 & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                    | Qt::WindowMaximizeButtonHint));
    DescriptionMemo* memo = infoWindow.Memo;
    // The memo fills the window completely. Lines are not wrapped, so a long description is
    // reached by the horizontal scroll bar, which is always there.
    EXPECT_EQ(memo->geometry(), infoWindow.rect());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(VersionListWindow, TheMemoHoldsAt250CharactersSwallowsEnterAndGivesItsFirstLine)
{
    DescriptionMemo* memo = infoWindow.Memo;
    // The memo is designed read-only, as the test above checks, so typing has to be allowed first.
    memo->setReadOnly(false);
    infoWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&infoWindow));
    memo->setFocus();
    typeInto(memo, "ab");
    // Return goes through the window like the letters around it. It must leave no line end: "ab",
    // Return and "c" give "abc".
    QTest::keyClick(memo->window()->windowHandle(), Qt::Key_Return);
    typeInto(memo, "c");
    EXPECT_EQ(memo->toPlainText(), "abc");

    // The memo holds "abc" already, so 247 of the 260 characters fit.
    QTest::keyClicks(memo, QString(260, 'x'));
    EXPECT_EQ(memo->toPlainText().size(), 250);

    memo->clear();
    // The text has more than 300 characters, which tests the limit on a paste, and line ends,
    // which test that firstLine stops after the first ten characters.
    QApplication::clipboard()->setText("first line\r\nsecond line\n" + QString(300, 'y'));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText().size(), 250) << "a paste is cut as well";
    EXPECT_EQ(memo->firstLine(), "first line");

    memo->clear();
    // Here the text is set by the program, not typed or pasted, and the limit holds all the same.
    // The two bytes of the last character lie beyond the cut, so no half of it may be left behind.
    memo->setFirstLine(std::string(300, 'z') + "\xC3\xA9");
    EXPECT_EQ(memo->firstLine(), std::string(250, 'z'));
}

TEST_F(VersionListWindow, AtTheLimitTheMemoRefusesWhatWouldLengthenItAndPushesNothingOut)
{
    DescriptionMemo* memo = infoWindow.Memo;
    memo->setReadOnly(false);
    infoWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&infoWindow));
    memo->setFocus();
    // Exactly 250 characters with a marker at the end: if new text pushed old text out, the E
    // would be the first to go.
    const QString full = QString(249, 'x') + "E";
    const struct {
        const char* what;
        QString before;
        std::function<void()> input;
        QString after;
    } cases[] = {
        {"typed at the start", full, [&] { typeInto(memo, "AB"); }, full},
        {"typed in the middle", full,
         [&] {
             // The loop below puts the cursor at the start, so this case moves it to the middle
             // itself.
             QTextCursor middle = memo->textCursor();
             middle.setPosition(100);
             memo->setTextCursor(middle);
             typeInto(memo, "AB");
         },
         full},
        {"pasted, more than fits", QString(246, 'x') + "E",
         [&] {
             // The memo holds 247 characters, so three of the five fit: ABC goes in at the cursor,
             // D and E are refused, and the marker stays.
             QApplication::clipboard()->setText("ABCDE");
             QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
         },
         "ABC" + QString(246, 'x') + "E"},
        {"a surrogate pair is one character", QString(248, 'x') + "E",
         [&] {
             // Two characters of two UTF-16 units each, pasted into a memo of 249 characters. One
             // fits and makes 250, though the text is then 251 units long; counting units would
             // refuse it or cut a pair in half.
             QApplication::clipboard()->setText(QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x81"));
             QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
         },
         QString::fromUtf8("\xF0\x9F\x98\x80") + QString(248, 'x') + "E"},
    };
    for (const auto& c : cases) {
        // Each case starts from its own text with the cursor at the start, so nothing is carried
        // over from the case before.
        memo->setPlainText(c.before);
        memo->moveCursor(QTextCursor::Start);
        c.input();
        EXPECT_EQ(memo->toPlainText(), c.after) << c.what;
    }
}

TEST_F(VersionListWindow, EachFirstLineShownReplacesTheWholeTextOnOneLine)
{
    DescriptionMemo* memo = infoWindow.Memo;
    memo->setPlainText("typed\nbelow");
    // Each line end is shown as one visible symbol instead of breaking the line, so the text stays
    // in a single block.
    memo->setFirstLine("one\ntwo\rthree");
    EXPECT_EQ(memo->blockCount(), 1);
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("one\xE2\x90\x8Atwo\xE2\x90\x8Dthree"));
    // 240 letters, one symbol and 20 letters make 261 characters. The cut at 250 leaves nine of
    // the last 20, because the symbol takes a place as well.
    memo->setFirstLine(std::string(240, 'a') + "\n" + std::string(20, 'b'));
    EXPECT_EQ(memo->blockCount(), 1);
    EXPECT_EQ(memo->toPlainText().size(), 250) << "the line end counts as a character of the line";
    memo->setFirstLine("next");
    EXPECT_EQ(memo->toPlainText(), "next");
}

// Uses a plain TEST, since the form has to be built after the current folder has been changed; as
// a fixture's base it would exist before the body runs.
TEST(VersionListDialogs, StartUpInAFolderOfModulesOpensThemOnlyThroughTheScan)
{
    test::TempFolder temp;
    for (const char* name : {"a.dll", "b.exe", "c.csv", "d.csv", "e.txt"})
        temp.write(std::string("start/") + name, "MZ not quite a module");
    const std::string start = temp.path() + "/start";
    const std::string previous = fs::currentFolder();
    ASSERT_TRUE(fs::setCurrentFolder(start));
    // Set up after the files are written, so that the test's own opens are not counted.
    test::OpenCounter counter(start);
    ASSERT_TRUE(counter.watching());
    {
        // The form lives in a scope of its own: opens made while it is taken down are counted as
        // well, and the current folder is put back only when it is gone.
        test::FormFixture f;
        f.form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.form->Status->text() == " Processed all files"; },
                                    test::patienceMs));
        // Gives an open that comes after the scan's last status time to happen; without the wait
        // it would go unnoticed.
        QTest::qWait(300);
        // The dialogs are made on first use, so a start without Save or Open leaves both pointers
        // null.
        EXPECT_EQ(f.form->OpenDialog, nullptr);
        EXPECT_EQ(f.form->SaveDialog, nullptr);
    }
    fs::setCurrentFolder(previous);
    // Comparing the whole map also proves what is absent: the two lists and the text file were not
    // opened, and each module was opened once.
    EXPECT_EQ(counter.opens(), (std::map<std::string, int>{{"a.dll", 1}, {"b.exe", 1}}));
}

TEST_F(VersionListWindow, TheOpenDialogListsAFolderOfModulesWithoutOpeningAny)
{
    // Listed are the folder and what matches the filter, modules or not.
    for (const char* name : {"a.dll", "b.csv", "c.csv", "d.csv"})
        temp.write(std::string("mods/") + name, "MZ not quite a module");
    temp.makeFolder("mods/sub");
    const std::string mods = temp.path() + "/mods";
    // Counting starts here, after the files and the folder are made, so any open it sees comes
    // from the dialog.
    test::OpenCounter counter(mods);
    int listed = -1;
    QStringList types;
    whenDialogShows([&](ListFileDialog* dialog) {
        types = dialog->nameFilters();
        // The selected filter is put in front of the offered ones. That is why the version lists
        // stand twice in the expected list: once as the choice, once as the first offer.
        types.prepend(dialog->selectedNameFilter());
        dialog->setDirectory(QString::fromStdString(mods));
        (void)listedEntry(dialog, 4, "sub");
        // The listing is complete by now; the wait leaves time for a later look into the files,
        // such as one for icons.
        QTest::qWait(300);
        listed = dialog->entries()->rowCount();
        dialog->reject();
    });
    form->OpenBtnClick(form->OpenBtn);
    // The four entries are the folder sub and the three .csv files; a.dll does not match the
    // filter.
    EXPECT_EQ(listed, 4);
    EXPECT_EQ(counter.opens(), (std::map<std::string, int>{}));
    // The version list is offered first, then a baseline, then anything.
    EXPECT_EQ(types,
              (QStringList{"Version lists (*.csv)", "Version lists (*.csv)", "Baselines (*.json)",
                           "All files (*)"}));
}

TEST_F(VersionListWindow, SaveProposesANameTakesTheTypedDescriptionAndWritesTheGrid)
{
    const std::string folder = folderWithFiles("SavedDir", 2);
    scan(folder);
    ASSERT_EQ(form->DataGrid->rowCount(), 3);
    // Overwrites one version with a known text, which shows that Save writes what the grid holds
    // and not what the file says.
    form->DataGrid->setCell(1, 2, "1.2.3.4");
    // Text from earlier use, which the dialog must clear before it shows the window.
    infoWindow.Memo->setPlainText("left over");
    const std::string target = temp.path() + "/out.csv";
    std::string proposed, caption;
    bool shownEmpty = false, belongsToDialog = false;
    Qt::WindowFlags flags;
    QRect bounds;
    // Has to be installed before the dialog opens, as the description window is shown while the
    // dialog starts up.
    ShownAfterDialog order(&infoWindow);
    whenDialogShows([&](ListFileDialog* dialog) {
        auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
        proposed = nameBox->text().toStdString();
        caption = infoWindow.windowTitle().toStdString();
        shownEmpty = infoWindow.isVisible() && infoWindow.Memo->toPlainText().isEmpty();
        // Stacked over the dialog by the window manager, which knows it only as the dialog's own.
        belongsToDialog = infoWindow.windowHandle()->transientParent() == dialog->windowHandle();
        flags = infoWindow.windowFlags();
        bounds = infoWindow.frameGeometry();
        // Typed into the description window while the modal dialog runs.
        infoWindow.Memo->setFocus();
        // Sent through the native window, so the keys arrive only if the modal dialog leaves its
        // own description window open to input.
        typeInto(infoWindow.Memo, "my list");
        typeAndAccept(dialog, target);
    });
    QTest::mouseClick(buttonWidget(form->SaveBtn), Qt::LeftButton);
    // The name is that of the scanned folder followed by the first number, as no list has taken
    // one yet.
    EXPECT_EQ(proposed, "SavedDir00.csv");
    EXPECT_EQ(caption, "info (type in 1 line descriptive info for file)");
    EXPECT_TRUE(shownEmpty);
    EXPECT_TRUE(belongsToDialog);
    EXPECT_TRUE(order.shownAfter);
    EXPECT_EQ(flags
                  & (Qt::WindowType_Mask | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                     | Qt::WindowMinMaxButtonsHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
              Tinfo::frameFlags);
    EXPECT_EQ(bounds, QRect(301, 87, 429, 68));
    EXPECT_FALSE(infoWindow.isVisible());
    // The description is the first line, then one line for each data row with name and version,
    // each ended by CR LF. The heading and the old versions are not written.
    EXPECT_EQ(temp.read("out.csv"),
              "my list\r\nf000.dll," + form->DataGrid->cell(1, 1) + "\r\nf001.dll,1.2.3.4\r\n");
    EXPECT_TRUE(errors.empty());
}

TEST_F(VersionListWindow, SaveKeepsATypedNameWithoutExtensionAndCancelWritesNothing)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    whenDialogShows([&](ListFileDialog* dialog) { typeAndAccept(dialog, temp.path() + "/plain"); });
    form->SaveBtnClick(form->SaveBtn);
    // No description was typed, so the file starts with an empty first line. That line has to
    // stay, since the first line is read back as the description and not as a row.
    EXPECT_EQ(temp.read("plain"), "\r\na.dll,1.0\r\n");
    EXPECT_FALSE(fs::status(temp.path() + "/plain.csv"));

    // A name is in the box when the dialog is cancelled, so an absent file shows that Cancel won
    // over the name.
    whenDialogShows([&](ListFileDialog* dialog) {
        dialog->findChild<QLineEdit*>("fileNameEdit")
            ->setText(QString::fromStdString(temp.path() + "/no.csv"));
        dialog->reject();
    });
    form->SaveBtnClick(form->SaveBtn);
    EXPECT_FALSE(fs::status(temp.path() + "/no.csv"));
    EXPECT_FALSE(infoWindow.isVisible());
    EXPECT_TRUE(errors.empty());
}

// The second file type saves a baseline, its name numbered among the baselines; the name
// follows the type, and the next Save starts with the type chosen last.
TEST_F(VersionListWindow, SaveOffersABaselineWithANameOfItsOwn)
{
    const std::string folder = folderWithFiles("Sys", 2);
    scan(folder);
    const std::string lists = temp.makeFolder("lists");
    form->versionLists().setFolder(lists);
    // The taken names differ in case on purpose: sys01.CSV blocks Sys01.csv, and SYS00.JSON blocks
    // Sys00.json. Lists and baselines are numbered apart, so the next free names are Sys02.csv and
    // Sys01.json.
    for (const char* taken : {"lists/Sys00.csv", "lists/sys01.CSV", "lists/SYS00.JSON"})
        temp.write(taken, "x");
    const std::string target = temp.path() + "/base.json";
    QStringList types;
    std::vector<std::string> names;
    const auto name = [](ListFileDialog* dialog) {
        return dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
    };
    whenDialogShows([&](ListFileDialog* dialog) {
        types = dialog->nameFilters();
        auto* typeBox = dialog->findChild<QComboBox*>("fileTypeCombo");
        names.push_back(name(dialog));
        typeBox->setFocus();
        QTest::keyClick(typeBox, Qt::Key_Down);
        // The names are collected in order: at the start, after Down, after Up. The second Down
        // then leaves the baseline selected for the save.
        names.push_back(name(dialog));
        QTest::keyClick(typeBox, Qt::Key_Up);
        names.push_back(name(dialog));
        QTest::keyClick(typeBox, Qt::Key_Down);
        infoWindow.Memo->setFocus();
        typeInto(infoWindow.Memo, "golden");
        typeAndAccept(dialog, target);
    });
    QTest::mouseClick(buttonWidget(form->SaveBtn), Qt::LeftButton);
    EXPECT_EQ(types, (QStringList{"Version List (*.csv)", "Baseline with hashes (*.json)"}));
    EXPECT_EQ(names, (std::vector<std::string>{"Sys02.csv", "Sys01.json", "Sys02.csv"}));
    // The hashes are read and the file written after the dialog has closed, so the file may be
    // read only once saving() is false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->versionLists().saving(); }, test::patienceMs));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(warnings.empty());
    const auto baseline = nlohmann::json::parse(temp.read("base.json"));
    EXPECT_EQ(baseline["description"], "golden");
    EXPECT_EQ(baseline["folder"], folder);
    ASSERT_EQ(baseline["rows"].size(), 2u);
    EXPECT_EQ(baseline["rows"][1]["name"], "f001.dll");
    // A SHA-256 digest has 32 bytes, which makes 64 hexadecimal digits.
    EXPECT_EQ(baseline["rows"][1]["sha256"].get<std::string>().size(), 64u);

    whenDialogShows([&](ListFileDialog* dialog) {
        names.push_back(name(dialog));
        dialog->reject();
    });
    QTest::mouseClick(buttonWidget(form->SaveBtn), Qt::LeftButton);
    // Shows that the type is remembered. base.json took none of the numbers, so Sys01.json is
    // still the next one.
    EXPECT_EQ(names.back(), "Sys01.json");
}

// The folder is read anew for its hashes on a thread of its own: a folder that does not
// answer holds neither the dialog nor the window, and the baseline is written once it does.
TEST_F(VersionListWindow, ABaselineOfAFolderThatDoesNotAnswerIsWrittenWithoutHoldingTheWindow)
{
    const std::string folder = folderWithFiles("share", 3);
    scan(folder);
    // Changed after the scan: the digest checked below can match only if the file is read again
    // for the save.
    temp.write("share/f001.dll", "changed since the scan");
    const std::string target = temp.path() + "/base.json";
    form->versionLists().saveDialog()->selectNameFilter("Baseline with hashes (*.json)");
    test::GatedListings gates;
    // The gate is closed after the scan, which needs the folder itself, and before the save that
    // is to hang on it.
    gates.close(folder);
    whenDialogShows([&](ListFileDialog* dialog) { typeAndAccept(dialog, target); });
    form->SaveBtnClick(form->SaveBtn);
    // Waits until the save has reached the folder. Without this, the checks below might run before
    // there is anything held to look at.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(folder) == 1; }, test::patienceMs));
    EXPECT_TRUE(form->versionLists().saving());
    EXPECT_FALSE(fs::status(target));
    // No dialog action is queued for this click: the second Save must be refused before a dialog
    // opens.
    QTest::mouseClick(buttonWidget(form->SaveBtn), Qt::LeftButton);
    EXPECT_EQ(errors, std::vector<std::string>{"The list is still being saved to " + target});
    // Closing does not wait for the save; the gate is still shut here, so a close that waited
    // would hang the test.
    EXPECT_TRUE(form->close());
    gates.open(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->versionLists().saving(); }, test::patienceMs));
    const auto rows = nlohmann::json::parse(temp.read("base.json"))["rows"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1]["sha256"], "5674f2829113050098c5d6052bef221746d7005ca2c1035e01b5c644c3f61a57")
        << "read when saved, not when scanned";

    // Abort stops one still reading: the baseline saved before stays, and nothing is said.
    const std::string before = temp.read("base.json");
    gates.close(folder);
    form->versionLists().saveBaseline({folder, "*.dll", false, "later"}, target);
    // Arrivals are counted over the whole test, so the second save at this folder is number 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(folder) == 2; }, test::patienceMs));
    form->versionLists().abort();
    // The save counts as over at once, although its thread still waits at the gate.
    EXPECT_FALSE(form->versionLists().saving());
    gates.open(folder);
    // Attempts that end are counted whether or not they wrote anything. The first save was number
    // 1, so 2 means that the stopped one has finished; only then does an unchanged file prove
    // something.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.saved(target) == 2; }, test::patienceMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(temp.read("base.json"), before);
    EXPECT_EQ(errors.size(), 1u) << "only the refused second Save";
    EXPECT_TRUE(warnings.empty());
}

// Neither a planted name nor a pasted description can add or end a row of the list.
TEST_F(VersionListWindow, PlantedNamesAreWrittenChangedAndReportedAndThePasteRefusesLineEnds)
{
    showWithoutScanning();
    fill({"kernel.dll,4.0.1000.1", "planted,4.0.1500.1", "zz\x1a.dll,1.0"});
    // Set directly, because fill splits at the first comma and this name has one of its own.
    // Written as it stands, the name would end its line and start one that claims kernel.dll has
    // another version.
    form->DataGrid->setCell(0, 2, "zz\rkernel.dll,4.0.1500.1\r.dll");
    DescriptionMemo* memo = infoWindow.Memo;
    const std::string target = temp.path() + "/out.csv";
    whenDialogShows([&](ListFileDialog* dialog) {
        // The literal is split in two because a hex escape takes every hex digit that follows: in
        // one piece, the f of "fore" would become part of the character.
        QApplication::clipboard()->setText("be\x1a"
                                           "fore\rafter");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        typeAndAccept(dialog, target);
    });
    QTest::mouseClick(buttonWidget(form->SaveBtn), Qt::LeftButton);
    // Control characters in names become // and three octal digits: 13, the carriage return, is
    // 015 and 26 is 032. In the description the control character is dropped, and the text from
    // the line end on is left out.
    EXPECT_EQ(temp.read("out.csv"),
              "before\r\nkernel.dll,4.0.1000.1\r\nzz//015kernel.dll,4.0.1500.1//015.dll,4.0.1500.1\r\n"
              "zz//032.dll,1.0\r\n");
    // Saved all the same: a warning, not an error.
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("2 names"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(": zz//015kernel.dll,4.0.1500.1//015.dll, zz//032.dll"), std::string::npos)
        << warnings[0];

    // The real module changes to the version the planted name claimed: it shows.
    form->DataGrid->setCell(1, 1, "4.0.1500.1");
    load(target);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(rows()[0], "kernel.dll,4.0.1500.1,4.0.1000.1");
    // kernel.dll differs in its version. The two planted rows do not match the changed names in
    // the file, so each counts once as missing from the list and once as missing from the folder:
    // 1 + 2 + 2.
    EXPECT_EQ(statusTexts.back(), " 5 differences");
}

TEST_F(VersionListWindow, AFailedSaveIsReportedAndLeavesTheOldFile)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    // The folder of this path does not exist, so the file cannot be created and the error is about
    // the name.
    whenDialogShows([&](ListFileDialog* dialog) { typeAndAccept(dialog, temp.path() + "/missing/x.csv"); });
    QTest::mouseClick(buttonWidget(form->SaveBtn), Qt::LeftButton);
    EXPECT_EQ(errors, (std::vector<std::string>{"Invalid filename"}));

    const std::string old = temp.write("old.csv", "old\r\n");
    // A flock lock belongs to the open file, not to the process, so this descriptor shuts out the
    // window's own open although both are in the same process.
    const int fd = ::open(old.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0) << "another copy reading or writing it";
    errors.clear();
    whenDialogShows([&](ListFileDialog* dialog) { typeAndAccept(dialog, old); });
    QTest::mouseClick(buttonWidget(form->SaveBtn), Qt::LeftButton);
    ::close(fd);
    // Only the number is checked, not the words: the failure has to be told exactly once.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(temp.read("old.csv"), "old\r\n");
}

TEST_F(VersionListWindow, LoadingReportsTheDifferenceCount)
{
    showWithoutScanning();
    // Against a.dll 1.0 and b.dll 2.0: names match whatever their case, a listed module that is
    // not in the folder counts, and so does a row that the list does not name. The last list is
    // given its length, 30, because a string made from a bare literal would end at its first NUL.
    struct Case {
        std::string list;
        std::string status;
    } cases[] = {
        {"d\r\na.dll,1.0\r\nb.dll,2.0\r\n", " No differences"},
        {"d\r\nA.DLL,1.0\r\nb.dll,2.1\r\n", " 1 difference"},
        {"d\r\na.dll,1.0\r\nb.dll,2.1\r\nnew.dll,3.0\r\n", " 2 differences"},
        {"only a description", " 2 differences"},
        // Merged as the rules say, but told: no line names a module, or a line holds a NUL.
        {"d\r\nfoo.dll 1.0\r\nbar\r\n", " Not a version list: 3 differences"},
        {std::string("MZ\x90\0\x03\0\r\nPE\0\0L\x01,\x03\0\r\na.dll,1.0\r\n", 30),
         " Not a version list: 1 difference"},
    };
    for (const Case& c : cases) {
        fill({"a.dll,1.0", "b.dll,2.0"});
        // Reset each round, as the flag would otherwise still be set from the case before.
        Compared = false;
        statusTexts.clear();
        load(temp.write("list.csv", c.list));
        // The whole sequence is compared, so a status that shows up in between, or twice, fails as
        // well.
        EXPECT_EQ(statusTexts, (std::vector<std::string>{" Comparing versions", c.status})) << c.list;
        EXPECT_TRUE(Compared);
        // Where a screen reader reads the count when Qt cannot announce it.
        EXPECT_EQ(widgetOf(form.get())->focusWidget(), widgetOf(form->Status)) << c.list;
        // Moves the focus away from the status, so that the next round has to bring it back for
        // the check above to pass.
        form->DataGrid->setFocus();
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(infoWindow.windowTitle(), "info from file");
    EXPECT_TRUE(infoWindow.Memo->isReadOnly());
}

TEST_F(VersionListWindow, ASecondLoadDropsTheRowsTheFirstAppended)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    load(temp.write("one.csv", "d\r\nx.dll,9\r\ny.dll,8\r\n"));
    // a.dll is not in this list and keeps an empty old version; the two listed names that the grid
    // does not have are appended below it.
    EXPECT_EQ(rows(), (Rows{"a.dll,1.0,", "x.dll,,9", "y.dll,,8"}));
    load(temp.write("two.csv", "d\r\na.dll,1.0\r\n"));
    // Back to one row: the appended rows belong to a comparison and not to the folder, so they may
    // not be counted as modules by the next one.
    EXPECT_EQ(rows(), (Rows{"a.dll,1.0,1.0"}));
    EXPECT_EQ(form->Status->text(), " No differences");
}

TEST_F(VersionListWindow, CancellingTheOpenDialogChangesNothing)
{
    showWithoutScanning();
    fill({"a.dll,1.0", "b.dll,"});
    // A text of the test's own, so that any status written on the way through the dialog would
    // show.
    form->Status->setText(" before");
    whenDialogShows([](ListFileDialog* dialog) { dialog->reject(); });
    form->OpenBtnClick(form->OpenBtn);
    EXPECT_EQ(rows(), (Rows{"a.dll,1.0,", "b.dll,,"}));
    EXPECT_EQ(form->Status->text(), " before");
    EXPECT_FALSE(Compared);
    EXPECT_FALSE(infoWindow.isVisible());
}

TEST_F(VersionListWindow, ACancelledOpenIsForgottenAndTheLastChoiceIsOfferedAgain)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    const std::string start = form->versionLists().folder();
    const std::string lists = temp.makeFolder("lists");
    const std::string elsewhere = temp.makeFolder("elsewhere");
    std::vector<std::pair<std::string, std::string>> offered; // folder, name box
    const auto moveTypeAndCancel = [&] {
        whenDialogShows([&](ListFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            // Noted before anything is changed: this is what the dialog offers when it opens, not
            // what the lines below put into it.
            offered.emplace_back(dialog->directory().absolutePath().toStdString(),
                                 name->text().toStdString());
            dialog->setDirectory(QString::fromStdString(elsewhere));
            name->setText("typed.csv");
            dialog->reject();
        });
        form->OpenBtnClick(form->OpenBtn);
    };
    moveTypeAndCancel();
    moveTypeAndCancel();
    load(temp.write("lists/one.csv", "d\r\na.dll,1.0\r\n"));
    moveTypeAndCancel();
    moveTypeAndCancel();
    using Offer = std::pair<std::string, std::string>;
    // The folder and the name left behind by a cancel never come back. Before a load both offers
    // are the starting folder with no name; after it both are the folder and name of the loaded
    // list.
    EXPECT_EQ(offered,
              (std::vector<Offer>{{start, ""}, {start, ""}, {lists, "one.csv"}, {lists, "one.csv"}}));
    EXPECT_EQ(form->Status->text(), " No differences");
}

TEST_F(VersionListWindow, NothingOfADialogStaysOnTheScreenAfterIt)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    const std::string list = temp.write("Mods00.csv", "d\r\na.dll,1.0\r\n");
    // As when Enter takes a name while its completion shows.
    const auto acceptWithCompletionShown = [&](ListFileDialog* dialog) {
        // The completion popup is a top-level window of its own, so closing the dialog does not by
        // itself show that the popup has gone.
        QWidget* popup = dialog->findChild<QLineEdit*>("fileNameEdit")->completer()->popup();
        popup->show();
        ASSERT_TRUE(popup->isVisible());
        typeAndAccept(dialog, list);
    };
    whenDialogShows(acceptWithCompletionShown);
    form->OpenBtnClick(form->OpenBtn);
    ASSERT_EQ(form->Status->text(), " No differences");
    whenDialogShows(acceptWithCompletionShown);
    form->SaveBtnClick(form->SaveBtn);
    // Looks at all the program's windows, which also covers the description window. The class name
    // in the message tells which one was left behind.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window != widgetOf(form.get()))
            << window->metaObject()->className();
}

// Keys as the user presses them: Return takes the name typed, whether its completions show or not,
// and a folder's name moves into it.
TEST_F(VersionListWindow, ReturnTakesTheTypedNameWithOrWithoutItsCompletions)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    const std::string lists = temp.makeFolder("lists");
    temp.makeFolder("lists/sub");
    temp.write("lists/sub/monday.csv", "d\r\na.dll,1.0\r\n");
    form->versionLists().setFolder(lists);
    // The name is typed key by key, since only editing makes the completer react. A visible popup
    // takes the keyboard, so Return goes there if it shows and to the name box if not.
    const auto press = [](ListFileDialog* dialog, const char* typed) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setFocus();
        QTest::keyClicks(name, typed);
        QWidget* popup = name->completer()->popup();
        QTest::keyClick(popup->isVisible() ? popup : static_cast<QWidget*>(name), Qt::Key_Return);
    };
    bool popupShown = false;
    whenDialogShows([&](ListFileDialog* dialog) {
        (void)listedEntry(dialog, 1, "sub");
        // The current folder holds one entry, sub, and sub holds one entry too. Waiting for each
        // by name makes sure that the dialog has moved before the next name is typed.
        press(dialog, "sub");
        (void)listedEntry(dialog, 1, "monday.csv");
        press(dialog, "monday.csv");
        popupShown = dialog->findChild<QLineEdit*>("fileNameEdit")->completer()->popup()->isVisible();
        // Ends the dialog if Return did not take the name; otherwise its modal loop would go on
        // and the test would hang instead of failing.
        if (dialog->isVisible())
            dialog->reject();
    });
    form->OpenBtnClick(form->OpenBtn);
    EXPECT_FALSE(popupShown);
    EXPECT_EQ(form->Status->text(), " No differences");
    EXPECT_TRUE(errors.empty());
}

// The file offered again is no selection: the box starts empty, as for any dialog.
TEST_F(VersionListWindow, OpeningTheDialogEmptiesTheDescriptionThoughAFileIsOffered)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    load(temp.write("monday.csv", "Saved on Monday\r\na.dll,1.0\r\n"));
    infoWindow.Memo->setPlainText("left over");
    // A text that the memo cannot give by accident: if the action never ran, the check below fails
    // instead of passing on an empty string.
    std::string shown = "?";
    bool inFront = false;
    whenDialogShows([&](ListFileDialog* dialog) {
        shown = infoWindow.Memo->toPlainText().toStdString();
        // The description window has to be the dialog's child to stay usable, and in front, while
        // the dialog is modal.
        inFront = infoWindow.isVisible() && infoWindow.parentWidget() == dialog;
        dialog->reject();
    });
    form->OpenBtnClick(form->OpenBtn);
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(inFront);
}

// A list on a share that does not answer: the dialog goes on answering while its first line
// is read, a later selection replaces it, and the late line of the earlier one is dropped.
TEST_F(VersionListWindow, TheFirstLineIsReadWithoutHoldingTheDialog)
{
    const std::string lists = temp.makeFolder("slow");
    const std::string hung = temp.write("slow/hung.csv", "Hung\r\n");
    temp.write("slow/next.csv", "Next\r\n");
    test::GatedListings gates;
    std::vector<std::string> shown;
    whenDialogShows([&](ListFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(lists));
        auto* view = dialog->findChild<QListView*>("listView");
        // Looked up before the gate is closed, so that the later selection needs nothing more from
        // the folder.
        const QModelIndex next = listedEntry(dialog, 2, "next.csv");
        gates.close(hung);
        view->setCurrentIndex(listedEntry(dialog, 2, "hung.csv"));
        (void)QTest::qWaitFor([&] { return gates.arrived(hung) == 1; }, test::patienceMs);
        // The read has arrived at the gate and the memo is still empty. That this line runs at all
        // shows that the selection did not wait for the read.
        shown.push_back(infoWindow.Memo->toPlainText().toStdString());
        view->setCurrentIndex(next);
        (void)QTest::qWaitFor([&] { return infoWindow.Memo->toPlainText() == "Next"; }, test::patienceMs);
        gates.open(hung);
        // The held read ends only now, after the newer line is shown. The wait gives its late
        // result time to arrive and be dropped.
        QTest::qWait(50);
        shown.push_back(infoWindow.Memo->toPlainText().toStdString());
        dialog->reject();
    });
    form->OpenBtnClick(form->OpenBtn);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "Next"}));
    EXPECT_TRUE(errors.empty());
}

// On a share that does not answer, the dialog shows, lists and takes a typed folder only when the
// share does, and answers meanwhile: Cancel still cancels.
TEST_F(VersionListWindow, TheDialogListsAndLooksAtTypedPathsOffTheWindowsThread)
{
    const std::string share = temp.makeFolder("share");
    temp.write("share/a.csv", "A\r\n");
    temp.write("share/b.csv", "B\r\n");
    const std::string sub = temp.makeFolder("share/sub");
    test::GatedListings gates;
    gates.close(share);
    gates.close(sub);
    // Gathered inside the modal loop and checked after it. A fatal check in there would leave the
    // action without closing the dialog.
    struct {
        bool listing = false, checking = false, visible = false, entered = false, typedFolder = false;
        int rows = -1;
        bool oneIconPerKind = false;
    } seen;
    whenDialogShows([&](ListFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(share));
        // The dialog is in the folder already but has no rows: the listing is under way at the
        // closed gate.
        seen.listing = dialog->listing() && dialog->entries()->rowCount() == 0;
        // This path has no trailing separator, so the dialog has to find out whether it is a
        // folder or a file; with the gate closed, it stays in that check.
        typeAndAccept(dialog, sub);
        seen.checking = dialog->checking();
        seen.visible = dialog->isVisible();
        gates.open(share);
        gates.open(sub);
        seen.entered = QTest::qWaitFor(
            [&] { return dialog->directory().absolutePath().toStdString() == sub && !dialog->checking(); },
            test::patienceMs);
        // A folder typed as one is moved into without a look.
        typeAndAccept(dialog, share + "/");
        // Checked without a wait, unlike the move above: the trailing separator alone says that
        // the path is a folder.
        seen.typedFolder = dialog->directory().absolutePath().toStdString() == share && !dialog->checking();
        (void)listedEntry(dialog, 3, "a.csv");
        FolderEntryModel* model = dialog->entries();
        seen.rows = model->rowCount();
        const auto icon = [&](int row) {
            return model->index(row).data(Qt::DecorationRole).value<QIcon>().cacheKey();
        };
        // Row 0 is the folder, rows 1 and 2 are lists. Equal cache keys mean the same icon object,
        // so no icon was made for each file. The row count is tested first, as the other rows need
        // it.
        seen.oneIconPerKind = seen.rows == 3 && icon(1) == icon(2) && icon(0) != icon(1);
        gates.close(sub);
        // Leaves a check hanging at the closed gate and cancels on top of it: the dialog must end
        // all the same, and the typed path must not be taken afterwards.
        typeAndAccept(dialog, sub);
        dialog->reject();
    });
    form->OpenBtnClick(form->OpenBtn);
    EXPECT_TRUE(seen.listing);
    EXPECT_TRUE(seen.checking);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.entered);
    EXPECT_TRUE(seen.typedFolder);
    EXPECT_EQ(seen.rows, 3) << "the folder first, then the lists";
    EXPECT_TRUE(seen.oneIconPerKind);
    EXPECT_EQ(form->Status->text().find("Comparing"), std::string::npos) << "nothing chosen";
    EXPECT_TRUE(errors.empty());
}

// Qt's dialogs keep their state in a settings file of Qt's, at every dialog's end: where
// they would write, nothing can be written.
TEST_F(VersionListWindow, TheDialogsWriteNoSettingsOfTheirOwn)
{
#ifdef _WIN32
    GTEST_SKIP() << "Qt keeps them in the registry there";
#endif
    whenDialogShows([](ListFileDialog* dialog) { dialog->reject(); });
    form->OpenBtnClick(form->OpenBtn);
    // Destroys the form and with it the dialogs, so that anything they would store at their end
    // has been tried by now.
    form.reset();
    QSettings qts(QSettings::UserScope, QStringLiteral("QtProject"));
    // Tries a write to the same settings as Qt's dialogs use. That it is refused shows that the
    // dialogs could not have written there either, which a missing file alone would not prove.
    qts.setValue("FileDialog/tandrel-test", 1);
    qts.sync();
    // Kept before the key is removed again; the removal is there so that nothing stays behind if
    // the write did succeed.
    const QSettings::Status status = qts.status();
    qts.remove("FileDialog/tandrel-test");
    EXPECT_EQ(status, QSettings::AccessError) << qts.fileName().toStdString();
    EXPECT_FALSE(QFileInfo::exists(qts.fileName()));
}

// A list whose read hangs leaves the window answering; a later choice replaces it, and the
// hung one's late entries are dropped; the window still closes.
TEST_F(VersionListWindow, AListThatDoesNotAnswerIsReadWithoutHoldingTheWindow)
{
    showWithoutScanning();
    fill({"a.dll,1.0", "b.dll,2.0"});
    const std::string hung = temp.write("hung.csv", "d\r\na.dll,9\r\nb.dll,9\r\nc.dll,9\r\n");
    const std::string next = temp.write("next.csv", "d\r\na.dll,1.0\r\nb.dll,3\r\n");
    test::GatedListings gates;
    gates.close(hung);
    // load is called directly, without a dialog, so the read can hang while the test goes on.
    form->versionLists().load(hung);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(hung) == 1; }, test::patienceMs));
    EXPECT_EQ(form->Status->text(), " Comparing versions");
    // Nothing of the list is merged before all of it is read; until then the old versions stay
    // empty.
    EXPECT_EQ(rows(), (Rows{"a.dll,1.0,", "b.dll,2.0,"}));

    form->versionLists().load(next);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Status->text() == " 1 difference"; }, test::patienceMs));
    gates.open(hung);
    // Had the late entries been taken, the old versions would read 9 and a row for c.dll would be
    // there.
    QTest::qWait(50);
    EXPECT_EQ(form->Status->text(), " 1 difference");
    EXPECT_EQ(rows(), (Rows{"a.dll,1.0,1.0", "b.dll,2.0,3"}));

    gates.close(hung);
    form->versionLists().load(hung);
    // The same path was held once before and arrivals add up, so the second read is number 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(hung) == 2; }, test::patienceMs));
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->visible());
    EXPECT_TRUE(errors.empty());
}

// Save into a share that does not answer: the dialog opens at once, in the home folder, with the first
// number, the old list stays whole while the write hangs, a second Save is refused, the window closes, and
// the write ends once the share answers; a late failure is still said.
TEST_F(VersionListWindow, ASaveThatDoesNotAnswerLeavesTheOldListWholeAndTheWindowFree)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    const std::string lists = temp.makeFolder("share");
    form->versionLists().setFolder(lists);
    const std::string target = temp.write("share/out.csv", "old\r\nx.dll,1\r\n");
    // Takes number 00 in the folder that does not answer. The proposal is still 00, which shows
    // that the dialog did not look there for a free number.
    temp.write("share/" + fs::lastComponent(widgetOf(form->FileListBox)->directory()) + "00.csv",
               "taken\r\n");
    test::GatedListings gates;
    // Two gates: one on the folder, which opening the dialog must not need, and one on the file,
    // which the write stops at.
    gates.close(lists);
    gates.close(target);
    std::string proposed, startedIn;
    whenDialogShows([&](ListFileDialog* dialog) {
        proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
        startedIn = dialog->directory().absolutePath().toStdString();
        // Selected, as the proposal names a file that exists and typing would add to it.
        dialog->selectFile(QString::fromStdString(target));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    form->SaveBtnClick(form->SaveBtn);
    EXPECT_EQ(proposed, fs::lastComponent(widgetOf(form->FileListBox)->directory()) + "00.csv");
    // Both sides go through QDir, so that a difference in how the path is written does not fail
    // the check.
    EXPECT_EQ(startedIn, QDir(QString::fromStdString(fs::homeFolder())).absolutePath().toStdString())
        << "the dialog would ask the folder that does not answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(target) == 1; }, test::patienceMs));
    EXPECT_TRUE(form->versionLists().saving());
    // The test reads the file directly, past the gate: the old content must still be whole while
    // the new one is under way.
    EXPECT_EQ(temp.read("share/out.csv"), "old\r\nx.dll,1\r\n");
    QTest::mouseClick(buttonWidget(form->SaveBtn), Qt::LeftButton);
    EXPECT_EQ(errors, std::vector<std::string>{"The list is still being saved to " + target});
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->visible());
    gates.open(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->versionLists().saving(); }, test::patienceMs));
    EXPECT_EQ(temp.read("share/out.csv"), "\r\na.dll,1.0\r\n");

    errors.clear();
    // Read-only for the second save, so that it fails only after the gate has let it through. The
    // form is closed by then, and the error has to be told nevertheless.
    std::filesystem::permissions(target,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    gates.close(target);
    form->versionLists().save(form->DataGrid->cells(), target, "again");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(target) == 2; }, test::patienceMs));
    EXPECT_TRUE(errors.empty()) << "no success or failure before the write has ended";
    gates.open(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.empty(); }, test::patienceMs));
    EXPECT_EQ(errors, std::vector<std::string>{"File access denied"});
    // The failed save leaves the content of the one before, description line included.
    EXPECT_EQ(temp.read("share/out.csv"), "\r\na.dll,1.0\r\n");
}

// Abort with a load and a save in flight: neither lands late. The load's status goes back,
// the save stops before its replace and is never reported, and the old list stays whole.
TEST_F(VersionListWindow, AbortDropsALoadAndStopsASaveInFlight)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    const std::string list = temp.write("list.csv", "d\r\na.dll,9\r\n");
    const std::string target = temp.write("out.csv", "old\r\nx.dll,1\r\n");
    test::GatedListings gates;
    gates.close(list);
    gates.close(target);
    // The status before the load is kept, as Abort has to bring back this very text and not a
    // message of its own.
    const std::string before = form->Status->text();
    form->versionLists().load(list);
    form->versionLists().save(form->DataGrid->cells(), target, "new");
    // Both have to be at their gates before Abort is pressed; otherwise it could come before one
    // of them had started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(list) == 1 && gates.arrived(target) == 1; },
                                test::patienceMs));
    QTest::mouseClick(buttonWidget(form->SpeedButton1), Qt::LeftButton);
    EXPECT_EQ(form->Status->text(), before);
    EXPECT_FALSE(form->versionLists().saving()) << "a new save may start";
    gates.openAll();
    // An attempt counts as ended even if it wrote nothing, so this marks the moment from which the
    // file can no longer change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.saved(target) == 1; }, test::patienceMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(temp.read("out.csv"), "old\r\nx.dll,1\r\n");
    // The two files are list.csv and out.csv; a third would be what the stopped save wrote before
    // its replace.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 2) << "no temporary left";
    EXPECT_EQ(rows(), (Rows{"a.dll,1.0,"}));
    EXPECT_EQ(form->Status->text(), before);
    EXPECT_FALSE(Compared);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(VersionListWindow, AMissingFileIsReportedAndLeavesTheFailureState)
{
    showWithoutScanning();
    fill({"a.dll,1.0"});
    load(temp.write("list.csv", "d\r\nx.dll,1\r\n"));
    ASSERT_TRUE(Compared);
    // a.dll is not in the list and x.dll is not in the folder, hence two.
    ASSERT_EQ(form->Status->text(), " 2 differences");
    load(temp.path() + "/gone.csv");
    EXPECT_EQ(errors, (std::vector<std::string>{"File not found"}));
    // The status is the earlier comparison's and no longer fits the rows below. The three checks
    // hold this state in place as it is: text and flag stay, while the rows are cleared.
    EXPECT_EQ(form->Status->text(), " 2 differences") << "no comparison goes on";
    EXPECT_EQ(rows(), (Rows{"a.dll,1.0,"})) << "appended rows gone, Old Version emptied";
    EXPECT_EQ(form->DataGrid->cell(2, 0), " Old Version");
    EXPECT_TRUE(Compared) << "keeps its value";
}

TEST_F(VersionListWindow, TheOpenDialogShowsTheFirstLineOfEachSelectedFile)
{
    const std::string lists = temp.makeFolder("lists");
    temp.write("lists/a.csv", "Saved on Monday\r\nx.dll,1\r\n");
    temp.write("lists/long.csv", std::string(300, 'L') + "\nx.dll,1\n");
    temp.write("lists/empty.csv", "");
    const std::string locked = temp.write("lists/locked.csv", "locked\r\n");
    // A folder whose name matches the filter: selecting it must not be taken for selecting a list.
    temp.makeFolder("lists/sub.csv");
    const int fd = ::open(locked.c_str(), O_RDONLY);
    // Held until the dialog has closed, so that reading locked.csv fails when it is selected.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    infoWindow.Memo->setPlainText("left over");
    std::vector<std::string> shown;
    bool openAfterError = false;
    whenDialogShows([&](ListFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(lists));
        auto* view = dialog->findChild<QListView*>("listView");
        (void)listedEntry(dialog, 5, "a.csv");
        shown.push_back(infoWindow.Memo->toPlainText().toStdString());
        // The order matters: sub.csv and locked.csv each follow a.csv, so that a text left as it
        // was can be told from one that was emptied. empty.csv has a first line, an empty one, and
        // does clear the text.
        for (const char* name : {"a.csv", "sub.csv", "long.csv", "empty.csv", "a.csv", "locked.csv"}) {
            view->setCurrentIndex(listedEntry(dialog, 5, name));
            // Taken with no wait after the selection: for a file that answers, the first line has
            // to be there at once.
            shown.push_back(infoWindow.Memo->toPlainText().toStdString());
        }
        openAfterError = dialog->isVisible();
        dialog->reject();
    });
    form->OpenBtnClick(form->OpenBtn);
    ::close(fd);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"", "Saved on Monday", "Saved on Monday", std::string(250, 'L'), "",
                                        "Saved on Monday", "Saved on Monday"}));
    // On Linux, 11 is the error of a lock that cannot be had without waiting.
    EXPECT_EQ(errors, (std::vector<std::string>{"I/O error 11"}));
    EXPECT_TRUE(openAfterError);
}

// A baseline is told apart by its description, as a list is by its first line; a file that
// only begins like one shows its first line, as any other file does.
TEST_F(VersionListWindow, TheOpenDialogShowsABaselinesDescription)
{
    const std::string lists = temp.makeFolder("lists");
    const auto baseline = [](const std::string& description) {
        // The description goes through the JSON library, which escapes its quotes; put in by hand,
        // they would end the string early.
        return "{\n  \"format\": 1,\n  \"description\": " + nlohmann::json(description).dump()
            + ",\n  \"rows\": [\n    {\"name\": \"a.dll\", \"version\": \"1.0\"}\n  ]\n}\n";
    };
    temp.write("lists/golden.json", baseline("Golden, \"before\" the update"));
    temp.write("lists/long.json", baseline(std::string(300, 'B')));
    temp.write("lists/none.json", "{\"rows\": []}\n");
    temp.write("lists/broken.json", "{ not a baseline\r\nx.dll,1\r\n");
    std::vector<std::string> shown;
    whenDialogShows([&](ListFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(lists));
        // The dialog starts with the version lists, which would show none of these files. With
        // this filter the count to wait for is 4.
        dialog->selectNameFilter("Baselines (*.json)");
        auto* view = dialog->findChild<QListView*>("listView");
        for (const char* name : {"golden.json", "long.json", "none.json", "broken.json"}) {
            view->setCurrentIndex(listedEntry(dialog, 4, name));
            shown.push_back(infoWindow.Memo->toPlainText().toStdString());
        }
        dialog->reject();
    });
    form->OpenBtnClick(form->OpenBtn);
    // A baseline without a description gives an empty text, while the broken file gives its first
    // line without the line end. The limit of 250 characters holds for descriptions as well.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Golden, \"before\" the update", std::string(250, 'B'), "",
                                        "{ not a baseline"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(VersionListWindow, ALoadChosenDuringAScanIsAppliedWhenTheScanEnds)
{
    const std::string folder = folderWithFiles("during", 25);
    std::string list = "d\r\n";
    // One name that the scan finds, with another version, and one that it does not: the first
    // shows that the list was matched, the second that rows are appended after the scan's.
    list += "f000.dll,0.0\r\nzzz.dll,1.0\r\n";
    const std::string path = temp.write("list.csv", list);
    std::vector<std::string> atChoice;
    // Runs in the middle of the scan, with 10 of the 25 files done, so the dialog is opened from
    // within the running scan.
    whenStatusShows(" Processed 10 files", [&] {
        whenDialogShows([&](ListFileDialog* dialog) { typeAndAccept(dialog, path); });
        form->OpenBtnClick(form->OpenBtn);
        atChoice = {form->Status->text()};
    });
    scan(folder);
    ASSERT_EQ(atChoice.size(), 1u);
    // The heading, 25 modules and one appended row.
    ASSERT_EQ(form->DataGrid->rowCount(), 27);
    EXPECT_EQ(form->DataGrid->cell(0, 25), "f024.dll") << "the scan filled every row";
    EXPECT_EQ(form->DataGrid->cell(0, 26), "zzz.dll") << "the list's own row after them";
    EXPECT_EQ(form->DataGrid->cell(2, 1), "0.0");
    EXPECT_TRUE(Compared);
    // f000.dll has another version, the other 24 modules are not in the list and zzz.dll is not in
    // the folder: 1 + 24 + 1.
    EXPECT_EQ(form->Status->text(), " 26 differences");
}

TEST_F(VersionListWindow, ALoadChosenDuringAScanThatAFolderChangeReplacesIsDropped)
{
    const std::string first = folderWithFiles("first", 25);
    const std::string second = folderWithFiles("second", 3);
    const std::string path = temp.write("list.csv", "d\r\nzzz.dll,1.0\r\n");
    whenStatusShows(" Processed 10 files", [&] {
        whenDialogShows([&](ListFileDialog* dialog) { typeAndAccept(dialog, path); });
        form->OpenBtnClick(form->OpenBtn);
        // Comes after the list has been chosen but before the first scan ends, so the load is
        // still waiting when its folder is given up.
        widgetOf(form->DirectoryList)->setDirectory(second);
    });
    scan(first);
    EXPECT_EQ(form->Status->text(), " Scanning aborted");
    // The second folder is scanned on the window's own timer, not by the call above, so its end
    // has to be waited for.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->Status->text() == " Processed all files"; }, test::patienceMs));
    // The heading and three modules; a fifth row would be zzz.dll from the dropped list.
    EXPECT_EQ(form->DataGrid->rowCount(), 4);
    EXPECT_FALSE(Compared);
    QTest::qWait(50);
    EXPECT_EQ(form->Status->text(), " Processed all files");
}

TEST_F(VersionListWindow, ARebuiltModuleTurnsItsRowYellowAndDownScrollsToIt)
{
    const std::string folder = temp.makeFolder("e2e");
    // Writes m10.dll to m39.dll with version 1.minor.0.i. Starting at 10 keeps two digits in each
    // name, so they sort by number and module i stands in grid row i + 1.
    const auto module = [&](int i, std::uint16_t minor) {
        fixture::writeFile(
            folder + "/m" + std::to_string(10 + i) + ".dll",
            fixture::pe32(fixture::versionBlock32(FileVersion{1, minor, 0, static_cast<std::uint16_t>(i)})));
    };
    for (int i = 0; i < 30; ++i)
        module(i, 0);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widgetOf(form.get())));
    scan(folder);
    ASSERT_EQ(form->DataGrid->cell(1, 1), "1.0.0.0");
    // The list lies beside the scanned folder, not in it.
    const std::string list = temp.path() + "/e2e.csv";
    whenDialogShows([&](ListFileDialog* dialog) { typeAndAccept(dialog, list); });
    form->SaveBtnClick(form->SaveBtn);
    ASSERT_TRUE(errors.empty());

    module(20, 1); // m30.dll, row 21
    scan(folder);
    load(list);
    EXPECT_EQ(form->Status->text(), " 1 difference");
    StringGridWidget* grid = gridWidget(form->DataGrid);
    grid->setTopRow(1);
    QTest::mouseClick(buttonWidget(form->DownBtn), Qt::LeftButton);
    EXPECT_EQ(grid->topRow(), 21);
    // Lets the scrolled grid paint before its picture is taken.
    QApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect changed = grid->cellRect(0, 21);
    const QRect same = grid->cellRect(0, 22);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(shot.pixelColor(changed.right() - 1, changed.top() + 1), QColor(255, 255, 0));
    // Row 21 is at the top now, but row 22 shows only if the window is tall enough, so its colour
    // is checked only when it has a place.
    if (!same.isEmpty()) {
        EXPECT_NE(shot.pixelColor(same.right() - 1, same.top() + 1), QColor(255, 255, 0));
    }
}

} // namespace
} // namespace tandrel

namespace tandrel {
namespace {

TEST_F(VersionListWindow, TheKeysOpenTheDialogsAsSaveAndOpenDo)
{
    showWithoutScanning();
    // The keys are sent to the form itself, which has to be the active window for its shortcuts to
    // apply.
    QApplication::setActiveWindow(widgetOf(form.get()));
    fill({"a.dll,1.0", "b.dll,2.0"});
    const std::string saved = temp.path() + "/keyed.csv";
    whenDialogShows([&](ListFileDialog* dialog) { typeAndAccept(dialog, saved); });
    QTest::keyClick(widgetOf(form.get()), Qt::Key_S, Qt::ControlModifier);
    // Only what follows the first line is compared, as the description is not the subject here.
    const std::string bytes = temp.read("keyed.csv");
    EXPECT_EQ(bytes.substr(bytes.find('\n') + 1), "a.dll,1.0\r\nb.dll,2.0\r\n");

    const std::string list = temp.write("other.csv", "d\r\na.dll,1.0\r\nb.dll,2.1\r\n");
    whenDialogShows([&](ListFileDialog* dialog) { typeAndAccept(dialog, list); });
    QApplication::setActiveWindow(widgetOf(form.get())); // the closed dialog was the active one
    QTest::keyClick(widgetOf(form.get()), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(form->Status->text(), " 1 difference");
    EXPECT_TRUE(errors.empty());
}

TEST_F(VersionListWindow, ADifferingRowSaysHowInWordsAndTheCountIsAnnounced)
{
    showWithoutScanning();
    fill({"a.dll,1.0", "b.dll,2.0", "c.dll,3.0"});
    std::vector<std::pair<QWidget*, std::string>> announced;
    // The observer writes into a local by reference. It is removed right after the load, before
    // the accessibility queries, so that it records only what the load announces and does not
    // outlive the vector.
    setAnnouncementObserver(
        [&](QWidget* source, const QString& text) { announced.emplace_back(source, text.toStdString()); });
    form->versionLists().load(temp.write("list.csv", "d\r\na.dll,1.0\r\nb.dll,2.1\r\nnew.dll,4.0\r\n"));
    setAnnouncementObserver({});
    ASSERT_EQ(form->Status->text(), " 3 differences");

    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(gridWidget(form->DataGrid))->tableInterface();
    ASSERT_NE(table, nullptr);
    const auto description = [&](int col, int row) {
        return table->cellAt(row - 1, col)->text(QAccessible::Description).toStdString();
    };
    // Grid rows, not table rows: 1 to 3 come from fill, and 4 is new.dll, which the comparison
    // appended.
    const struct {
        int row;
        const char* description;
    } rows[] = {
        {1, ""},
        {2, "Differs from the list"},
        {3, "Differs: missing from the list"},
        {4, "Differs: missing from the folder"},
    };
    for (const auto& r : rows)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(description(col, r.row), r.description) << r.row << "," << col;

    const std::vector<std::pair<QWidget*, std::string>> countRead = {
        {widgetOf(form->Status), " 3 differences"}};
    // Exactly one announcement, from the status label: the passing text about comparing is not
    // read out, only the count.
    EXPECT_EQ(announced, countRead);

    Compared = false; // as the next scan leaves it
    // The words depend on the flag at the moment they are asked for, so a row whose old version
    // still differs falls silent as soon as the comparison is over.
    EXPECT_EQ(description(0, 2), "");
}

TEST_F(VersionListWindow, EscapeStopsARunningScanOnly)
{
    showWithoutScanning();
    QApplication::setActiveWindow(widgetOf(form.get()));
    QTest::keyClick(widgetOf(form.get()), Qt::Key_Escape);
    // A flag set now would wait for the next scan and stop it at its start.
    EXPECT_FALSE(AbortScan) << "no scan to stop";

    const std::string folder = folderWithFiles("many", 40);
    // Escape comes after 10 of 40 files, so there is still enough left for the stop to be seen: a
    // scan that ran on would end with another status.
    whenStatusShows(" Processed 10 files", [&] { QTest::keyClick(widgetOf(form.get()), Qt::Key_Escape); });
    scan(folder);
    EXPECT_EQ(form->Status->text(), " Scanning aborted");
}

} // namespace
} // namespace tandrel
