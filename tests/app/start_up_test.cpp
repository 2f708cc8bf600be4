// The main window at start-up: made without waiting for its lists' first listings, which
// come through the message loop.
#include "app/form1.h"
#include "app/program.h"
#include "core/fs.h"
#include "platform/application.h"
#include "platform/background_listing.h"
#include "platform/folder_list.h"
#include "platform/qt/folder_list_widget.h"
#include "scan/scan_flags.h"
#include "support/gated_listing.h"
#include "support/patience.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace tandrel {
namespace {

bool folderListShows(const FolderListWidget& list, const std::string& name)
{
    for (int k = 0; k < list.count(); ++k) {
        if (list.item(k)->text().toStdString() == name)
            return true;
    }
    return false;
}

// A plugin loaded once the window is up (an image format, accessibility) is looked for in Qt's
// folders, never in the program's, which may lie on a share that stops answering.
TEST(StartUp, PluginsAreNotLookedForInTheProgramsFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "Qt's plugins lie beside the program there";
#endif
    const QStringList paths = QCoreApplication::libraryPaths();
    EXPECT_FALSE(paths.contains(QCoreApplication::applicationDirPath())) << paths.join(' ').toStdString();
    EXPECT_TRUE(paths.contains(QLibraryInfo::path(QLibraryInfo::PluginsPath)));
}

TEST(StartUp, TheWindowIsMadeWithoutWaitingForItsFirstListings)
{
    resetScanFlags();
    test::TempFolder temp;
    const std::string start = temp.makeFolder("start");
    temp.makeFolder("start/subfolder");
    const std::string previous = fs::currentFolder();
    ASSERT_TRUE(fs::setCurrentFolder(start));
    {
        test::GatedListings gates;
        // Patience enough for any listing: a window that spent it would never be made.
        setListingPatience(std::chrono::hours(1));
        gates.close(start);
        setUpWindows(TandrelApplication::instance());
        auto form = std::make_unique<TForm1>(temp.path() + "/tandrel");
        form->WaitTimer->stop();
        // Made while its check and its listing are held: they come through the message loop
        // once let through.
        EXPECT_TRUE(QTest::qWaitFor([&] { return gates.arrived(start) == 2; }, test::patienceMs));
        EXPECT_EQ(gates.listed(start), 0);
        EXPECT_FALSE(folderListShows(*widgetOf(form->DirectoryList), "subfolder"));
        EXPECT_EQ(listingPatience(), std::chrono::hours(1));
        gates.open(start);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return folderListShows(*widgetOf(form->DirectoryList), "subfolder"); }, test::patienceMs));
    }
    fs::setCurrentFolder(previous);
    resetScanFlags();
}

} // namespace
} // namespace tandrel
