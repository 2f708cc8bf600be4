// Opening a baseline in the window: the scanned rows' modules are read for what it compares
// beyond texts, away from the window's thread, and the rows that differ say how.
#include "support/form_fixture.h"
#include "support/held_read.h"
#include "support/module_builder.h"

#include "core/file_hash.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/qt/speed_button_widget.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"
#include "versionlist/list_dialogs.h"
#include "versionlist/qt/info.h"
#include "versionlist/qt/list_file_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tandrel {
namespace {

using fixture::Bytes;

// Hashes the bytes from memory in one update, so a baseline row carries the digest of the content
// the test wrote, whatever happens to the file later.
std::string sha256Of(const Bytes& bytes)
{
    Sha256 hash;
    hash.update(bytes.data(), bytes.size());
    return hexDigest(hash.finish());
}

Bytes module64(std::uint16_t build, std::uint32_t stamp = 0)
{
    return fixture::buildPe({.pe32Plus = true,
                             .timeStamp = stamp,
                             .resources = {{.data = fixture::versionBlock32({10, 0, build, 1})}}})
        .bytes;
}

Bytes module32(std::uint16_t build)
{
    return fixture::pe32(fixture::versionBlock32({10, 0, build, 1}));
}

// Runs action on the open dialog once it is on the screen, from inside its modal loop.
void whenDialogShows(std::function<void(ListFileDialog*)> action)
{
    // The function object reaches itself through a weak pointer, as a strong one would be a cycle
    // that is never freed. What keeps it alive is the copy of poll held by the timer's own lambda.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, weak = std::weak_ptr(poll)] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ListFileDialog*>(window);
            // Visibility is tested before the window handle is used, since a widget that was never
            // shown may not have one yet.
            if (dialog && dialog->isVisible() && dialog->windowHandle()->isExposed()) {
                action(dialog);
                return;
            }
        }
        // The lock succeeds while the poll runs, because the timer that called it still holds a
        // strong reference. That reference is handed on to the next timer, 10 ms later.
        if (auto again = weak.lock())
            QTimer::singleShot(10, [again] { (*again)(); });
    };
    // Only queues the first look, so this has to be called before the click that opens the dialog:
    // that click does not return until the dialog closes.
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

class BaselineCompare : public ::testing::Test, public test::FormFixture {
protected:
    // info is a global that the window's code reaches the description window through. The
    // destructor's body clears it before the member infoWindow is destroyed, and the base fixture
    // is torn down after that, so it never points at a dead window.
    BaselineCompare() { info = &infoWindow; }
    ~BaselineCompare() override { info = nullptr; }

    // Calls the timer's handler directly instead of waiting for the timer, so the scan is over
    // when this returns. The recorded statuses are cleared after the folder change, which leaves
    // those of the scan itself.
    void scan(const std::string& folder)
    {
        form->DirectoryList->setDirectory(folder);
        statusTexts.clear();
        form->WaitTimerTimer(form->WaitTimer);
    }
    // A baseline row as scan --json --hash writes one.
    static nlohmann::json row(const std::string& name, const std::string& version, const char* kind,
                              const char* machine, const Bytes& bytes)
    {
        nlohmann::json r = {
            {"name", name}, {"version", version}, {"kind", kind}, {"sha256", sha256Of(bytes)}};
        // A null machine leaves the key out altogether instead of writing a JSON null; the row of
        // a file that is no module, such as readme.dll, is made this way.
        if (machine)
            r["machine"] = machine;
        return r;
    }
    std::string baseline(const std::string& name, const nlohmann::json& rows)
    {
        return temp.write(name, nlohmann::json{{"format", 1}, {"rows", rows}}.dump(2));
    }
    // The accessible table has no heading row and takes the row first: grid row 1 is table row 0.
    // The row must therefore be 1 or more.
    std::string description(int col, int row) const
    {
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(gridWidget(form->DataGrid))->tableInterface();
        return table->cellAt(row - 1, col)->text(QAccessible::Description).toStdString();
    }
    // Runs the event loop while it waits, so results from the reading thread can be delivered. The
    // text must match exactly, leading space included.
    bool comparedWith(const std::string& status)
    {
        return QTest::qWaitFor([&] { return form->Status->text() == status; }, test::patienceMs);
    }
    // Starts below the heading and gives the first row of that name, or -1. Callers look rows up
    // by name because a comparison appends rows of its own.
    int row(const std::string& name) const
    {
        for (int r = 1; r < form->DataGrid->rowCount(); ++r)
            if (form->DataGrid->cell(0, r) == name)
                return r;
        return -1;
    }

    Tinfo infoWindow;
};

// A 32-bit build swapped in for the 64-bit one, a rebuild of the same version and a copy
// that lost its date, beside the rows a version list's compare finds too.
TEST_F(BaselineCompare, RowsWhoseModuleChangedAreMarkedSayHowAndAreSteppedTo)
{
    const std::string folder = temp.makeFolder("system");
    const Bytes noVersion{'n', 'o', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n'};
    // Against the list below, gdi32.dll is unchanged, kernel32.dll has another machine, new.dll is
    // not listed, shell32.dll has another version and user32.dll another time stamp only. With
    // gone.dll, which is listed but not in the folder, that makes five differences; readme.dll
    // differs in its date alone and is not counted.
    fixture::writeFile(folder + "/gdi32.dll", module64(1));
    fixture::writeFile(folder + "/kernel32.dll", module32(2));
    fixture::writeFile(folder + "/new.dll", module64(3));
    fixture::writeFile(folder + "/readme.dll", noVersion);
    fixture::writeFile(folder + "/shell32.dll", module64(5));
    fixture::writeFile(folder + "/user32.dll", module64(6, 2));
    const std::string list = baseline("base.json",
                                      {row("gdi32.dll", "10.0.1.1", "version", "AMD64", module64(1)),
                                       row("kernel32.dll", "10.0.2.1", "version", "AMD64", module64(2)),
                                       row("readme.dll", "1 Jan 2001", "date", nullptr, noVersion),
                                       row("shell32.dll", "10.0.4.1", "version", "AMD64", module64(4)),
                                       row("user32.dll", "10.0.6.1", "version", "AMD64", module64(6, 1)),
                                       row("gone.dll", "1.0.0.0", "version", "i386", module32(7))});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widgetOf(form.get())));
    scan(folder);
    // Queued before the click, which stays inside the dialog's modal loop until this action
    // accepts the file name.
    whenDialogShows([&](ListFileDialog* dialog) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(list));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(buttonWidget(form->OpenBtn), Qt::LeftButton);
    ASSERT_TRUE(comparedWith(" 5 differences")) << form->Status->text();
    // The passing status has been replaced by now, so it is looked for among the recorded ones.
    EXPECT_NE(std::find(statusTexts.begin(), statusTexts.end(), " Comparing versions"), statusTexts.end());
    EXPECT_TRUE(errors.empty());

    const struct {
        const char* name;
        const char* words;
    } rows[] = {
        {"gdi32.dll", ""},
        {"kernel32.dll", "Differs: machine i386, was AMD64"},
        {"new.dll", "Differs: missing from the list"},
        {"readme.dll", ""}, // its date is another, its content the same
        {"shell32.dll", "Differs from the list"},
        {"user32.dll", "Differs: same version, other content"},
        {"gone.dll", "Differs: missing from the folder"},
    };
    // Collects grid row numbers, not names: they are compared below with the top rows that Down
    // and Up stop at.
    std::vector<int> differing;
    for (const auto& expected : rows) {
        SCOPED_TRACE(expected.name);
        const int r = row(expected.name);
        ASSERT_GT(r, 0);
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(description(col, r), expected.words) << col;
            EXPECT_EQ(form->DataGrid->toolTipText(col, r, false), expected.words) << col;
        }
        if (*expected.words)
            differing.push_back(r);
    }
    // Makes sure the readme row really shows two different dates; without that, its empty
    // description would prove nothing.
    EXPECT_NE(form->DataGrid->cell(1, row("readme.dll")), form->DataGrid->cell(2, row("readme.dll")));

    // Each row brought to the top, where it shows whatever the window's height.
    StringGridWidget* shown = gridWidget(form->DataGrid);
    // Scrolls the row into view first, as a cell outside the viewport has no pixels to read. The
    // sample is taken just inside the top right corner, away from where a name starts.
    const auto colourOf = [&](const char* name) {
        form->DataGrid->setTopRow(row(name));
        const QImage shot = shown->viewport()->grab().toImage();
        const QRect cell = shown->cellRect(0, row(name));
        return shot.pixelColor(cell.right() - 1, cell.top() + 1);
    };
    EXPECT_EQ(colourOf("kernel32.dll"), QColor(255, 255, 0));
    EXPECT_EQ(colourOf("user32.dll"), QColor(255, 255, 0));
    EXPECT_NE(colourOf("readme.dll"), QColor(255, 255, 0));
    EXPECT_NE(colourOf("gdi32.dll"), QColor(255, 255, 0));

    // Down stops at each differing row in turn, Up at each on the way back.
    StringGrid* grid = form->DataGrid;
    grid->setTopRow(1);
    std::vector<int> down;
    // One press more than there are differing rows. A repeated top row is recorded once, so the
    // extra press passes only if it stays on the last stop.
    for (std::size_t i = 0; i < differing.size() + 1; ++i) {
        form->DownBtnClick(form->DownBtn);
        if (down.empty() || down.back() != grid->topRow())
            down.push_back(grid->topRow());
    }
    std::sort(differing.begin(), differing.end());
    EXPECT_EQ(down, differing);
    std::vector<int> up;
    for (std::size_t i = 0; i < differing.size(); ++i) {
        form->UpBtnClick(form->UpBtn);
        if (up.empty() || up.back() != grid->topRow())
            up.push_back(grid->topRow());
    }
    // Up starts from the last differing row, which is therefore no stop of its own: with differing
    // rows 2, 3, 5, 6 and 7 the stops are 6, 5, 3 and 2. The fifth press has to stay where it is.
    EXPECT_EQ(up, std::vector<int>(differing.rbegin() + 1, differing.rend()));

    // The next scan clears the comparison, and with it what it kept.
    scan(folder);
    EXPECT_EQ(description(1, row("kernel32.dll")), "");
    grid->setTopRow(1);
    form->DownBtnClick(form->DownBtn);
    EXPECT_EQ(grid->topRow(), 2) << "every row differs from its empty Old Version again";
}

// A module whose read does not return, as on a share that stopped answering: the window
// answers meanwhile, and Abort, Escape or a folder change stop the comparison, which is
// then never made, however late the read comes back.
TEST_F(BaselineCompare, AReadThatDoesNotReturnFreezesNothingAndAStopLeavesTheComparisonUnmade)
{
    const int files = 30;
    const std::string folder = temp.makeFolder("share");
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < files; ++i) {
        // Pads to a fixed width, so that the names sort as the numbers do: 5 gives f005.dll and 12
        // gives f012.dll.
        const std::string name = "f0" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".dll";
        const Bytes bytes = module64(static_cast<std::uint16_t>(i));
        fixture::writeFile(folder + "/" + name, bytes);
        rows.push_back(row(name, "10.0." + std::to_string(i) + ".1", "version", "AMD64", bytes));
    }
    const std::string list = baseline("share.json", rows);
    const std::string other = folderWithFiles("other", 3, ".exe");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widgetOf(form.get())));
    QApplication::setActiveWindow(widgetOf(form.get()));

    // Each way to stop comes with the status it must leave. The folder change runs a whole scan
    // within act, so its status is the scan's own.
    const struct {
        const char* stop;
        std::function<void()> act;
        const char* status;
    } stops[] = {
        {"Abort", [&] { QTest::mouseClick(buttonWidget(form->SpeedButton1), Qt::LeftButton); },
         " Comparing aborted"},
        {"Escape", [&] { QTest::keyClick(widgetOf(form.get()), Qt::Key_Escape); }, " Comparing aborted"},
        {"a folder change", [&] { scan(other); }, " Processed all files"},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.stop);
        // Every round after the first still has the previous round's held reader installed, so the
        // ordinary one goes back in before the folder is scanned.
        form->setModuleReader(readScannedModule);
        scan(folder);
        ASSERT_EQ(form->Status->text(), " Processed all files");
        bool answeredWhileHeld = false;
        // The callback only posts a call to the window. That call can run only if the window's
        // thread is handling events, and it notes whether the comparison was still going on then.
        auto held = std::make_shared<test::HeldRead>("f005.dll", [&] {
            QMetaObject::invokeMethod(
                widgetOf(form.get()), [&] { answeredWhileHeld = form->versionLists().comparing(); },
                Qt::QueuedConnection);
        });
        form->setModuleReader(held->reader());
        form->versionLists().load(list);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answeredWhileHeld; }, test::patienceMs));
        // What was read before the held file is told; the rest waits for it.
        ASSERT_TRUE(comparedWith(" Comparing: 5 files of 30 read"));
        s.act();
        // Checked with no wait in between: the stop has to take effect at once, while the read is
        // still held.
        EXPECT_FALSE(form->versionLists().comparing());
        EXPECT_EQ(form->Status->text(), s.status);
        EXPECT_FALSE(AbortScan) << "the stop is not left pending for the next scan";
        // The read is let go only now, and the events are handled after it, so that a late result
        // has its chance to do damage before the state is checked again.
        ASSERT_TRUE(held->release());
        QApplication::processEvents();
        EXPECT_FALSE(Compared);
        EXPECT_EQ(form->DataGrid->cell(2, 1), "");
        EXPECT_EQ(form->Status->text(), s.status);
    }
    // Once the share answers, the same baseline compares clean.
    form->setModuleReader(readScannedModule);
    // The folder is scanned again because the last stop left the window on another one.
    scan(folder);
    form->versionLists().load(list);
    ASSERT_TRUE(comparedWith(" No differences")) << form->Status->text();
    EXPECT_TRUE(Compared);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace tandrel
