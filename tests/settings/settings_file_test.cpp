#include "support/form_fixture.h"

#include "core/error.h"
#include "platform/file_list.h"
#include "platform/folder_list.h"
#include "platform/qt/file_list_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "platform/qt/recent_folders_combo_widget.h"
#include "platform/recent_folders_combo.h"
#include "platform/string_grid.h"
#include "platform/window_frame.h"
#include "settings/settings_file.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace tandrel {
namespace {

class SettingsFile : public ::testing::Test, public test::FormFixture {
protected:
    std::string settingsPath() const { return programPath() + ".INI"; }
    void writeSettings(const std::string& text) const { temp.write("tandrel.INI", text); }
    // A close's write may outlast the close's patience on a loaded machine; the file is read
    // once it has ended.
    std::string settings() const
    {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !form || !form->settingsBeingWritten(); }, test::patienceMs));
        return temp.read("tandrel.INI");
    }
    // Starts the next run on the settings file given.
    void startWith(const std::string& text)
    {
        writeSettings(text);
        restart();
    }
    std::string historyAt(int i) const
    {
        return widgetOf(form->History)->itemData(i).toByteArray().toStdString();
    }
    std::vector<std::string> history() const
    {
        std::vector<std::string> entries;
        for (int i = 0; i < widgetOf(form->History)->count(); ++i)
            entries.push_back(historyAt(i));
        return entries;
    }

    const std::string a = temp.makeFolder("a");
    const std::string b = temp.makeFolder("b");
};

TEST_F(SettingsFile, WithoutAFileTheWindowStartsAtTheOriginAndCloseWritesThePlacement)
{
    EXPECT_EQ(outerBounds(*widgetOf(form.get())), QRect(0, 0, 560, 204));
    EXPECT_EQ(widgetOf(form->History)->count(), 0);
    EXPECT_TRUE(errors.empty());
    ASSERT_FALSE(std::filesystem::exists(settingsPath()));

    EXPECT_TRUE(form->close());
    EXPECT_EQ(settings(), "[Window]\nTop=0\nLeft=0\nWidth=560\nHeight=204\n");
}

TEST_F(SettingsFile, PlacementIsAppliedAsReadThenRaisedToTheMinimum)
{
    const struct {
        const char* window;
        QRect bounds;
    } cases[] = {
        {"Top=30\nLeft=40\nWidth=700\nHeight=300\n", QRect(40, 30, 700, 300)},
        {"Width=300\nHeight=100\n", QRect(0, 0, 560, 204)},
        {"Top=-3000\n", QRect(0, -3000, 560, 204)},
        {"Width=0x300\n", QRect(0, 0, 768, 204)},
        {"Width=0X2Ff\n", QRect(0, 0, 767, 204)},
        {"Left=$10\n", QRect(16, 0, 560, 204)},
        {"Top=12abc\n", QRect(0, 0, 560, 204)},
        {"Height=\n", QRect(0, 0, 560, 204)},
        {"Width=2147483648\n", QRect(0, 0, 560, 204)},
        // The blanks around a value go, as the system's INI reader drops them.
        {"Top= 7\nLeft=7 \n", QRect(7, 7, 560, 204)},
        {"top=9\nLEFT=-0\n", QRect(0, 9, 560, 204)},
    };
    for (const auto& c : cases) {
        startWith(std::string("[Window]\n") + c.window);
        EXPECT_EQ(outerBounds(*widgetOf(form.get())), c.bounds) << c.window;
    }
}

TEST_F(SettingsFile, PlacementAndRecentFoldersSurviveARestart)
{
    form->show();
    setOuterBounds(*widgetOf(form.get()), QRect(100, 50, 640, 300));
    form->WaitTimer->stop();
    Ready = true;
    widgetOf(form->DirectoryList)->setDirectory(a);
    widgetOf(form->DirectoryList)->setDirectory(b);
    // The older folder chosen again from the list stays where it stands.
    widgetOf(form->History)->setCurrentIndex(1);
    emit widgetOf(form->History)->activated(1);
    ASSERT_EQ(widgetOf(form->DirectoryList)->directory(), a);
    EXPECT_TRUE(form->close());

    restart();
    EXPECT_EQ(outerBounds(*widgetOf(form.get())), QRect(100, 50, 640, 300));
    EXPECT_EQ(history(), (std::vector<std::string>{b, a}));
    EXPECT_EQ(widgetOf(form->History)->currentIndex(), 1);
    // The folder list shows the last folder at once, but nothing is scanned before the first tick.
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), a);
    EXPECT_EQ(form->Status->text(), "Status");
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->Status->text() == " Processed all files"; }, test::patienceMs));
    EXPECT_EQ(widgetOf(form->FileListBox)->directory(), a);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsFile, GapsCloseUpAndKeysBeyondTheListStay)
{
    const std::string before = "[History]\n0=" + a + "\n2=" + b + "\n3=\n";
    startWith(before);
    EXPECT_EQ(history(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(widgetOf(form->History)->currentIndex(), 0);
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), a);

    EXPECT_TRUE(form->close());
    EXPECT_EQ(settings(),
              "[History]\n0=" + a + "\n2=" + b + "\n3=\n1=" + b
                  + "\nLast=0\n"
                    "[Window]\nTop=0\nLeft=0\nWidth=560\nHeight=204\n");
    restart();
    EXPECT_EQ(history(), (std::vector<std::string>{a, b, b}));
}

TEST_F(SettingsFile, LastOutsideTheListSelectsNothingAndIsNotRewritten)
{
    const std::string start = widgetOf(form->DirectoryList)->directory();
    for (const char* last : {"3", "-1"}) {
        startWith("[History]\n0=" + a + "\n1=" + b + "\nLast=" + last + "\n");
        EXPECT_EQ(widgetOf(form->History)->count(), 2) << last;
        EXPECT_EQ(widgetOf(form->History)->currentIndex(), -1) << last;
        EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), start) << last;
        EXPECT_TRUE(form->close());
        EXPECT_NE(settings().find(std::string("Last=") + last + "\n"), std::string::npos) << last;
    }
    // Chosen before the close, the entry's position is written.
    widgetOf(form->History)->setCurrentIndex(1);
    EXPECT_TRUE(form->close());
    EXPECT_NE(settings().find("Last=1\n"), std::string::npos);

    // Without any numbered key the list stays empty and Last is not applied.
    startWith("[History]\nLast=0\n");
    EXPECT_EQ(widgetOf(form->History)->count(), 0);
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), start);
}

TEST_F(SettingsFile, AFolderNameTheFileCannotHoldIsNotWrittenAndChangesNoOtherLine)
{
    startWith("[History]\n0=" + a + "\n1=" + b + "\n");
    widgetOf(form->History)->setCurrentIndex(1);
    // Names as a folder may have them: each would add lines, or read back as another folder.
    for (const std::string& odd : {a + "\n[User]\nx=1", b + " ", " " + b, a + "\rz"})
        widgetOf(form->History)->recordFolder(odd);
    ASSERT_EQ(widgetOf(form->History)->count(), 6);
    widgetOf(form->History)->setCurrentIndex(4); // the first folder the file can hold
    ASSERT_EQ(widgetOf(form->History)->selectedIndex(), 4);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(settings(),
              "[History]\n0=" + a + "\n1=" + b
                  + "\n2=\n3=\n4=\n5=\nLast=0\n"
                    "[Window]\nTop=0\nLeft=0\nWidth=560\nHeight=204\n");

    restart();
    EXPECT_EQ(history(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(widgetOf(form->History)->currentIndex(), 0);
}

// What is shown is cut to the screen, not what is stored: a close of the window as it came
// writes back the size read, one after the user moved or resized it writes what it is.
TEST_F(SettingsFile, AWindowIsNeverMadeLargerThanTheScreensRoomButTheSizeReadIsKept)
{
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    const std::string tall = std::to_string(room.height() + 1);
    const std::string wide = "[Window]\nTop=20\nLeft=30\nWidth=2147483647\nHeight=" + tall + "\n";
    startWith(wide);
    EXPECT_EQ(outerBounds(*widgetOf(form.get())), QRect(QPoint(30, 20), room));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(settings(), wide);

    restart();
    setOuterBounds(*widgetOf(form.get()), QRect(31, 20, room.width(), room.height()));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(settings(),
              "[Window]\nTop=20\nLeft=31\nWidth=" + std::to_string(room.width())
                  + "\nHeight=" + std::to_string(room.height()) + "\n");

    startWith(wide);
    setOuterSize(*widgetOf(form.get()), QSize(700, 300));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(settings(), "[Window]\nTop=20\nLeft=30\nWidth=700\nHeight=300\n");

    startWith("[Window]\nWidth=" + std::to_string(room.width() - 1) + "\n");
    EXPECT_EQ(outerBounds(*widgetOf(form.get())).size(), QSize(room.width() - 1, 204));
}

TEST_F(SettingsFile, LongFolderIsCutTo1023Characters)
{
    const std::string longFolder = "/" + std::string(1999, 'x');
    startWith("[History]\n0=" + a + "\n1=" + longFolder + "\n");
    ASSERT_EQ(widgetOf(form->History)->count(), 2);
    EXPECT_EQ(historyAt(1), longFolder.substr(0, 1023));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsFile, CommentsAndForeignSectionsSurviveAClose)
{
    const std::string before = "; written by hand\r\n[Other]\r\nkey=value\r\n[Window]\r\n; keep me\r\n"
                               "Top=5\r\nLeft=6\r\nWidth=700\r\nHeight=300\r\nColour=blue\r\n"
                               "[History]\r\n0="
        + a + "\r\n";
    startWith(before);
    form->show();
    setOuterBounds(*widgetOf(form.get()), QRect(16, 15, 701, 301));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(settings(),
              "; written by hand\r\n[Other]\r\nkey=value\r\n[Window]\r\n; keep me\r\n"
              "Top=15\r\nLeft=16\r\nWidth=701\r\nHeight=301\r\nColour=blue\r\n"
              "[History]\r\n0="
                  + a + "\r\nLast=0\r\n");
}

TEST_F(SettingsFile, FailedWriteAbandonsTheCloseAndEveryCloseTriesAgain)
{
    const std::string before = "[Window]\nTop=1\n";
    startWith(before);
    ASSERT_EQ(::chmod(settingsPath().c_str(), 0444), 0);
    form->show();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->visible());
    }
    EXPECT_EQ(errors, std::vector<std::string>(2, "Unable to write to " + settingsPath()));
    EXPECT_EQ(settings(), before);

    ASSERT_EQ(::chmod(settingsPath().c_str(), 0644), 0);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(settings(), "[Window]\nTop=1\nLeft=0\nWidth=560\nHeight=204\n");
}

// A settings file that is a FIFO or a link to a device: the window starts as without
// one, the first close says that it cannot write there, and the next one closes, leaving
// the entry as it was.
TEST_F(SettingsFile, ASettingsFileThatIsNoRegularFileReadsAsAbsentAndIsNotWritten)
{
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
        std::filesystem::remove(settingsPath());
        if (fifo)
            ASSERT_EQ(::mkfifo(settingsPath().c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/zero", settingsPath());
        restart();
        form->show();
        EXPECT_EQ(outerBounds(*widgetOf(form.get())).topLeft(), QPoint(0, 0));
        errors.clear();
        EXPECT_FALSE(form->close());
        EXPECT_EQ(errors, std::vector<std::string>{"Unable to write to " + settingsPath()});
        EXPECT_TRUE(form->close());
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(fifo, std::filesystem::is_fifo(settingsPath()));
        EXPECT_EQ(!fifo, std::filesystem::is_symlink(settingsPath()));
    }
    std::filesystem::remove(settingsPath());
}

TEST_F(SettingsFile, ClosingDuringAScanWritesTheSameSettings)
{
    const std::string many = folderWithFiles("many", 200);
    form->show();
    form->WaitTimer->stop();
    Ready = true;
    whenStatusShows(" Processed 10 files", [this] { form->close(); });
    widgetOf(form->DirectoryList)->setDirectory(many);
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(form->Status->text(), " Scanning aborted");
    EXPECT_EQ(settings(),
              "[Window]\nTop=0\nLeft=0\nWidth=560\nHeight=204\n[History]\n0=" + many + "\nLast=0\n");
}

// Runs the test in a folder of its own; the process's folder is put back afterwards.
class InFolder {
public:
    // The old folder is stored before the change; if the change throws, the destructor does not
    // run and there is nothing to put back.
    explicit InFolder(const std::string& folder) : was_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(was_); }

private:
    std::filesystem::path was_;
};

TEST_F(SettingsFile, MissingRememberedFolderIsReportedOnceAndTheFirstScanStillComes)
{
    const std::string start = folderWithFiles("start", 3);
    const InFolder in(start);
    startWith("[History]\n0=" + temp.path() + "/gone\n1=" + a + "\nLast=0\n");
    EXPECT_EQ(errors, std::vector<std::string>{"File not found"});
    EXPECT_EQ(widgetOf(form->DirectoryList)->directory(), start);
    EXPECT_EQ(widgetOf(form->History)->count(), 2);
    EXPECT_EQ(outerBounds(*widgetOf(form.get())), QRect(0, 0, 560, 204));
    EXPECT_TRUE(form->WaitTimer->isActive());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->Status->text() == " Processed all files"; }, test::patienceMs));
    EXPECT_EQ(widgetOf(form->FileListBox)->directory(), start);
    EXPECT_EQ(form->DataGrid->rowCount(), 4);
    EXPECT_EQ(errors.size(), 1u);
}

// The settings file's reads and writes, held at a gate until the test opens it; they then go
// to the file as always.
class GatedSettings {
public:
    GatedSettings()
    {
        const SettingsStore file = fileSettingsStore();
        setSettingsStore({[state = state_, file](const std::string& path, std::span<const IniKey> keys) {
                              state->pass(state->reads);
                              return file.read(path, keys);
                          },
                          [state = state_, file](const std::string& path, std::span<const IniValue> values) {
                              state->pass(state->writes);
                              return file.write(path, values);
                          }});
    }
    ~GatedSettings()
    {
        open();
        setSettingsStore({});
    }
    GatedSettings(const GatedSettings&) = delete;
    GatedSettings& operator=(const GatedSettings&) = delete;

    void close()
    {
        const std::lock_guard lock(state_->mutex);
        state_->open = false;
    }
    void open()
    {
        const std::lock_guard lock(state_->mutex);
        state_->open = true;
        state_->changed.notify_all();
    }
    int reads() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->reads;
    }
    int writes() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->writes;
    }

private:
    // Shared with the calls' threads, which may outlive the test.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = true;
        int reads = 0;
        int writes = 0;
        void pass(int& count)
        {
            std::unique_lock lock(mutex);
            ++count;
            changed.wait(lock, [&] { return open; });
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A read that never answers: the window starts with the defaults, says so once it is up, and
// its close leaves the file alone; the late answer changes nothing.
TEST_F(SettingsFile, ASettingsFileThatDoesNotAnswerGivesTheDefaultsAndIsNotWrittenOver)
{
    const std::string kept = "[Window]\nTop=40\nLeft=50\n[History]\n0=" + a + "\n";
    writeSettings(kept);
    GatedSettings gate;
    gate.close();
    restart();
    EXPECT_EQ(gate.reads(), 1);
    EXPECT_EQ(outerBounds(*widgetOf(form.get())), QRect(0, 0, 560, 204));
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(widgetOf(form.get())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.empty(); }, test::patienceMs));
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to read " + settingsPath()});
    gate.open();
    QTest::qWait(50);
    EXPECT_EQ(widgetOf(form->History)->count(), 0);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(gate.writes(), 0);
    EXPECT_EQ(settings(), kept);
    EXPECT_EQ(errors.size(), 1u);
}

// A read error at start is said once, and the close does not write over what it could not read.
TEST_F(SettingsFile, ASettingsFileThatCannotBeReadIsReportedOnceAndNotWrittenOver)
{
    setSettingsStore({[](const std::string& path, std::span<const IniKey>) -> SettingValues {
                          throw tandrel::Error("Unable to read " + path);
                      },
                      {}});
    restart();
    setSettingsStore({});
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to read " + settingsPath()});
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    EXPECT_EQ(errors.size(), 1u);
}

// A write that hangs lets the window go at once, in one call for every key; the program
// ends after it, and a failure that comes late is still said.
TEST_F(SettingsFile, AHangingCloseWriteLetsTheWindowGoAndFinishesOnce)
{
    startWith("[Window]\nTop=1\n");
    form->show();
    GatedSettings gate;
    gate.close();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->visible());
    EXPECT_TRUE(form->settingsBeingWritten());
    EXPECT_TRUE(form->close()) << "a second close waits for nothing";
    gate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->settingsBeingWritten(); }, test::patienceMs));
    EXPECT_EQ(gate.writes(), 1);
    EXPECT_EQ(settings(), "[Window]\nTop=1\nLeft=0\nWidth=560\nHeight=204\n");
    EXPECT_TRUE(errors.empty());

    restart();
    ASSERT_EQ(::chmod(settingsPath().c_str(), 0444), 0);
    gate.close();
    EXPECT_TRUE(form->close());
    gate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->settingsBeingWritten(); }, test::patienceMs));
    QTest::qWait(0);
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to write to " + settingsPath()});
}

} // namespace
} // namespace tandrel
