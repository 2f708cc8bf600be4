// A program in a folder the user cannot write keeps its files in the user's own folders.
#include "support/form_fixture.h"

#include "core/fs.h"
#include "core/program_places.h"
#include "platform/file_list.h"
#include "platform/qt/file_list_widget.h"
#include "platform/speed_button.h"
#include "platform/string_grid.h"
#include "platform/window_frame.h"
#include "versionlist/list_dialogs.h"
#include "versionlist/qt/info.h"

#include "versionlist/qt/list_file_dialog.h"
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

// Accepts the file dialog with the name it proposes once it is on the screen; returns that name.
std::shared_ptr<std::string> acceptProposalWhenShown()
{
    // Shared, because this function returns before the dialog exists: the caller reads the string
    // later, and it stays empty if no dialog was found.
    auto proposed = std::make_shared<std::string>();
    // The function holds only a weak pointer to itself, since a strong one would be a cycle that
    // never frees it. Each pending timer owns it instead, so it goes once no timer is left.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [proposed, weak = std::weak_ptr(poll)] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ListFileDialog*>(window);
            // Visibility is tested first, as a widget that was never shown may have no window
            // handle to ask.
            if (dialog && dialog->isVisible() && dialog->windowHandle()->isExposed()) {
                *proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
                QMetaObject::invokeMethod(dialog, "accept");
                return;
            }
        }
        if (auto again = weak.lock())
            QTimer::singleShot(10, [again] { (*again)(); }); // keeps the poll alive until it has run
    };
    // The timer fires only when events are processed, so this can be set up before the click that
    // opens the dialog.
    QTimer::singleShot(0, [poll] { (*poll)(); });
    return proposed;
}

class InstalledPlaces : public ::testing::Test, public test::FormFixture {
protected:
    InstalledPlaces()
    {
        info = &infoWindow;
        PlaceFacts facts;
        facts.executablePath = temp.makeFolder("usr/bin") + "/tandrel";
        // Stated as a fact to decidePlaces, so the folder's real permissions play no part.
        facts.folderWritable = false;
        facts.home = temp.makeFolder("home");
        places = decidePlaces(facts);
        // Comes after places is set, so that the form under test starts with these places.
        restart();
    }
    // Cleared here because infoWindow is destroyed right after this body, which would leave info
    // dangling.
    ~InstalledPlaces() override { info = nullptr; }

    void save(const std::string& expectedName)
    {
        form->DataGrid->setRowCount(2);
        form->DataGrid->setCell(0, 1, "a.dll");
        form->DataGrid->setCell(1, 1, "1.0");
        // Must precede the click, whose dialog would otherwise wait with nobody to accept it.
        const auto proposed = acceptProposalWhenShown();
        form->SaveBtnClick(form->SaveBtn);
        EXPECT_EQ(*proposed, expectedName);
        // Cells are given as column, row: both are in row 1, and the untouched row 0 yields the
        // leading empty line.
        EXPECT_EQ(temp.read("home/Documents/Tandrel/" + expectedName), "\r\na.dll,1.0\r\n");
    }

    Tinfo infoWindow;
    const std::string lists = temp.path() + "/home/Documents/Tandrel";
    const std::string settingsFile = temp.path() + "/home/.config/tandrel/tandrel.INI";
};

TEST_F(InstalledPlaces, ListsGoToDocumentsAndSettingsToTheConfigFolderBothMadeWhenFirstWritten)
{
    EXPECT_EQ(form->versionLists().folder(), lists);
    EXPECT_FALSE(fs::status(temp.path() + "/home/Documents")) << "nothing is made before it is written";
    EXPECT_FALSE(fs::status(temp.path() + "/home/.config"));
    // The dialogs start as near to the list folder as exists until that is made.
    EXPECT_EQ(form->versionLists().openDialog()->directory().absolutePath().toStdString(),
              temp.path() + "/home");

    showWithoutScanning();
    // The proposed name is the scanned folder's last component plus a two-digit count: 00 first,
    // then 01 after one save.
    const std::string scanned = fs::lastComponent(widgetOf(form->FileListBox)->directory());
    save(scanned + "00.csv");
    // The proposal counts the lists already in the list folder.
    save(scanned + "01.csv");

    setOuterBounds(*widgetOf(form.get()), QRect(30, 40, 600, 300));
    ASSERT_TRUE(form->close());
    // The write can outlast close(), so the file is read only after it has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->settingsBeingWritten(); }, test::patienceMs));
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(temp.read("home/.config/tandrel/tandrel.INI")
                  .find("[Window]\nTop=40\nLeft=30\nWidth=600\nHeight=300\n"),
              std::string::npos);
    EXPECT_FALSE(fs::status(temp.path() + "/usr/bin/tandrel.INI"));

    restart();
    EXPECT_EQ(outerBounds(*widgetOf(form.get())), QRect(30, 40, 600, 300));
}

TEST_F(InstalledPlaces, AConfigFolderThatCannotBeMadeKeepsTheWindowOpenWithTheWriteError)
{
    // A plain file under this name keeps the folder for the settings from being made.
    temp.write("home/.config", "a file in the way");
    EXPECT_FALSE(form->close());
    EXPECT_EQ(errors, (std::vector<std::string>{"Unable to write to " + settingsFile}));
}

} // namespace
} // namespace tandrel
