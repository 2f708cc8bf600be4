/*
 * Tests the list that shows a folder's ancestors from the root down, then its subfolders, and lets
 * the user move by key or double-click. The fixture builds a temporary tree and collects reported
 * errors, and the tests compare the rows as pairs of text and depth. A change by setDirectory()
 * throws when it fails at once, while one made by the user, or one that fails later, goes to the
 * reporter. Gates hold listings back to test what is shown while one is pending and which of
 * several choices wins.
 */
#include "core/error.h"
#include "core/volumes.h"
#include "platform/error_report.h"
#include "platform/qt/folder_list_widget.h"
#include "support/expect_error.h"
#include "support/gated_listing.h"
#include "support/patience.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tandrel {
namespace {

namespace stdfs = std::filesystem;

// One row as the tests compare it. The depth matters as much as the text, since the indent is all
// that sets a subfolder apart from its parent on screen.
struct Entry {
    std::string text;
    int depth;
    bool operator==(const Entry&) const = default;
};

// Lets a failed comparison print the rows as text and number; without it the test library would
// print raw bytes.
std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << "{" << e.text << ", " << e.depth << "}";
}

class FolderListWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_ = tmp_.path();
        // "Alpha" and "alpha" need a file system that tells letter case apart, otherwise they
        // would be one folder.
        for (const char* sub : {"beta", "Alpha", "alpha", "Gamma/inner", ".hidden"})
            stdfs::create_directories(base_ + "/" + sub);
        std::ofstream(base_ + "/file.exe") << "x";
        // A link to a folder, which the list is expected to show like a folder.
        stdfs::create_directory_symlink(base_ + "/beta", base_ + "/linked");
        setErrorReporter([this](const std::string& m) { reported_.push_back(m); });
    }
    // The reporter holds this fixture's address, so it is emptied before the fixture ends.
    void TearDown() override { setErrorReporter({}); }

    std::vector<Entry> entries() const
    {
        std::vector<Entry> out;
        for (int i = 0; i < list_.count(); ++i)
            out.push_back({list_.item(i)->text().toStdString(),
                           list_.item(i)->data(tandrel::FolderListWidget::DepthRole).toInt()});
        return out;
    }

    // The ancestors of the temporary folder, as the list shows them.
    std::vector<Entry> ancestorsOf(const std::string& folder) const
    {
        // The root has no name in relative_path(), so it is put in by hand. For "/tmp/x" the
        // result is "/" at 0, "tmp" at 1 and "x" at 2: the folder itself is the last entry.
        std::vector<Entry> out{{"/", 0}};
        int depth = 0;
        for (const auto& part : stdfs::path(folder).relative_path())
            out.push_back({part.string(), ++depth});
        return out;
    }

    QListWidgetItem* itemNamed(const std::string& text) const
    {
        const auto found = list_.findItems(QString::fromStdString(text), Qt::MatchExactly);
        // The last match is taken because subfolders come after the ancestors: should a folder
        // above the temporary one bear the same name, the subfolder is still the one found.
        return found.isEmpty() ? nullptr : found.back();
    }

    test::TempFolder tmp_;
    std::string base_;
    std::vector<std::string> reported_;
    tandrel::FolderListWidget list_;
};

TEST_F(FolderListWidget, ShowsAncestorsThenVisibleSubfoldersSorted)
{
    list_.setDirectory(base_);
    EXPECT_EQ(list_.directory(), base_);

    auto expected = ancestorsOf(base_);
    // Subfolders sit one level below the folder itself, which is the last of the ancestors.
    const int depth = expected.back().depth + 1;
    // Neither file.exe nor .hidden is expected. Letter case is ignored in sorting, so beta comes
    // before Gamma, and Alpha goes before alpha where only the case differs.
    for (const char* sub : {"Alpha", "alpha", "beta", "Gamma", "linked"})
        expected.push_back({sub, depth});
    EXPECT_EQ(entries(), expected);

    const auto ancestors = static_cast<int>(ancestorsOf(base_).size());
    ASSERT_NE(list_.currentItem(), nullptr);
    // The ancestors fill rows 0 to ancestors - 1, so the folder itself is at ancestors - 1 and the
    // first subfolder at ancestors.
    EXPECT_EQ(list_.currentRow(), ancestors - 1);
    EXPECT_TRUE(list_.currentItem()->isSelected());
    EXPECT_EQ(list_.currentItem()->data(tandrel::FolderListWidget::PathRole).toByteArray().toStdString(),
              base_);
    EXPECT_EQ(list_.item(ancestors)->data(tandrel::FolderListWidget::PathRole).toByteArray().toStdString(),
              base_ + "/Alpha");

    // Icons are compared as images, because two QIcon objects cannot be compared for equality.
    const QImage open = QIcon(":/folder_open.xpm").pixmap(16).toImage();
    const QImage closed = QIcon(":/folder_closed.xpm").pixmap(16).toImage();
    ASSERT_FALSE(open.isNull());
    // Were both pictures the same, the checks below could not tell an open folder from a closed
    // one.
    ASSERT_NE(open, closed);
    EXPECT_EQ(list_.item(0)->icon().pixmap(16).toImage(), open);
    EXPECT_EQ(list_.item(ancestors - 1)->icon().pixmap(16).toImage(), open);
    EXPECT_EQ(list_.item(ancestors)->icon().pixmap(16).toImage(), closed);
}

TEST_F(FolderListWidget, RootShowsItselfAndItsSubfolders)
{
    list_.setDirectory("/");
    EXPECT_EQ(list_.directory(), "/");
    ASSERT_GT(list_.count(), 1);
    EXPECT_EQ(entries().front(), (Entry{"/", 0}));
    EXPECT_EQ(list_.currentRow(), 0);
    EXPECT_EQ(entries()[1].depth, 1);
    // The root already ends in a slash, so joining a name to it is a case of its own; the path
    // must still begin with one.
    EXPECT_EQ(list_.item(1)->data(tandrel::FolderListWidget::PathRole).toByteArray().front(), '/');
}

TEST_F(FolderListWidget, EntriesAreSixteenPixelsHighAndIndentedOnScreen)
{
    list_.setDirectory(base_ + "/Gamma");
    list_.resize(300, 400);
    list_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    const QImage shot = list_.viewport()->grab().toImage();
    // Taken from the bottom right corner, away from the icons and texts at the left, as the colour
    // of empty ground.
    const QRgb background = shot.pixel(shot.width() - 2, shot.height() - 2);

    // Scans a row column by column from the left and gives the first x with a pixel unlike the
    // background, or -1 for a blank row.
    auto firstInk = [&](int row) {
        const QRect r = list_.visualItemRect(list_.item(row));
        EXPECT_EQ(r.height(), 16);
        for (int x = 0; x < shot.width(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (shot.pixel(x, y) != background)
                    return x;
        return -1;
    };
    // Rows 0 and 1 are the root and its first child, one level apart on screen; neither
    // is the current folder, whose highlight would hide the indent.
    ASSERT_GT(list_.currentRow(), 1);
    const int rootInk = firstInk(0);
    const int childInk = firstInk(1);
    ASSERT_GE(rootInk, 0);
    // Both rows start with the same open-folder icon, so its own blank margin cancels out and the
    // difference is the indent alone.
    EXPECT_EQ(childInk - rootInk, tandrel::FolderListWidget::indentPerLevel);
}

TEST_F(FolderListWidget, TheFocusFramesTheCurrentEntry)
{
    list_.setDirectory(base_);
    list_.resize(300, 400);
    list_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    QApplication::setActiveWindow(&list_);
    // Dots in the text colour along the bottom edge of the current entry.
    const auto framed = [&] {
        const QImage shot = list_.viewport()->grab().toImage();
        const QRect current = list_.visualItemRect(list_.currentItem());
        const QRgb ink = list_.palette().color(QPalette::Text).rgb();
        int dots = 0;
        // Starts two indents in from the left and counts only pixels of exactly the text colour.
        for (int x = current.left() + tandrel::FolderListWidget::indentPerLevel * 2; x < current.right(); ++x)
            dots += shot.pixel(x, current.bottom()) == ink;
        // A threshold, not an exact count: how many dots fit depends on the width of the entry.
        return dots > 10;
    };
    list_.clearFocus();
    // The unfocused check comes first to show that the entry's own text and highlight do not pass
    // for a frame.
    EXPECT_FALSE(framed());
    list_.setFocus(Qt::MouseFocusReason); // a click's focus, which not every style shows
    ASSERT_TRUE(QTest::qWaitFor([&] { return list_.hasFocus(); }, test::patienceMs));
    EXPECT_TRUE(framed());
}

TEST_F(FolderListWidget, ChangedOnlyForAnotherFolder)
{
    list_.setDirectory(base_);
    // Made after the first setDirectory(), so that entering base_ is not counted.
    QSignalSpy spy(&list_, &tandrel::FolderListWidget::changed);

    list_.setDirectory(base_);
    list_.setDirectory(base_ + "/");
    list_.setDirectory(base_ + "/beta/..");
    list_.setDirectory("");
    EXPECT_EQ(spy.count(), 0);

    list_.setDirectory(base_ + "/alpha");
    EXPECT_EQ(spy.count(), 1);
    // Letter case tells folders apart.
    list_.setDirectory(base_ + "/Alpha");
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(list_.directory(), base_ + "/Alpha");
    // Entering a folder also records it as the current one of its volume, which is where a later
    // return to that volume leads.
    EXPECT_EQ(Volumes::system().currentFolder(Volumes::system().volumeOf(base_)), base_ + "/Alpha");
}

TEST_F(FolderListWidget, FolderThatCannotBeEnteredThrowsAndKeepsTheList)
{
    list_.setDirectory(base_);
    const auto before = entries();
    QSignalSpy spy(&list_, &tandrel::FolderListWidget::changed);

    struct Case {
        std::string folder;
        const char* message;
    };
    // Only a missing last part gives "File not found". A missing folder further up, or a file
    // where a folder is needed, gives "Invalid filename".
    const Case cases[] = {
        {base_ + "/missing", "File not found"},
        {base_ + "/missing/deeper", "Invalid filename"},
        {base_ + "/file.exe", "Invalid filename"},
        {base_ + "/file.exe/below", "Invalid filename"},
    };
    for (const auto& c : cases) {
        // The folder is added to the message, since all cases fail on this same line.
        EXPECT_ERROR_MSG(list_.setDirectory(c.folder), IoError, c.message) << c.folder;
        EXPECT_EQ(list_.directory(), base_);
        EXPECT_EQ(entries(), before);
    }
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(FolderListWidget, UnlistableFolderIsAccessDenied)
{
    // Permissions do not stop root from reading a folder, so the expected error would not come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lists any folder";
    const std::string locked = base_ + "/beta";
    ::chmod(locked.c_str(), 0);
    // The folder exists but its mode is 0, so it is found and then refused. The mode is set back
    // afterwards.
    EXPECT_ERROR_MSG(list_.setDirectory(locked), IoError, "File access denied");
    ::chmod(locked.c_str(), 0755);
}

TEST_F(FolderListWidget, EnterAndDoubleClickEnterASingleClickOnlySelects)
{
    list_.setDirectory(base_);
    list_.resize(300, 600);
    list_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    QSignalSpy spy(&list_, &tandrel::FolderListWidget::changed);

    QListWidgetItem* beta = itemNamed("beta");
    ASSERT_NE(beta, nullptr);
    // Mouse events go to the viewport, as the item rectangles are in its coordinates.
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, list_.visualItemRect(beta).center());
    EXPECT_EQ(list_.currentItem(), beta);
    EXPECT_EQ(list_.directory(), base_);
    EXPECT_EQ(spy.count(), 0);

    QTest::keyClick(&list_, Qt::Key_Return);
    EXPECT_EQ(list_.directory(), base_ + "/beta");
    EXPECT_EQ(spy.count(), 1);

    // Up one level by the parent's entry, by double-click.
    QListWidgetItem* parent = list_.item(list_.currentRow() - 1);
    // The current row is the last ancestor, beta, so the row above it is its parent, base_.
    QTest::mouseDClick(list_.viewport(), Qt::LeftButton, {}, list_.visualItemRect(parent).center());
    EXPECT_EQ(list_.directory(), base_);
    EXPECT_EQ(spy.count(), 2);

    // Looked up anew, because the items of the earlier list were replaced when the folder changed.
    QListWidgetItem* gamma = itemNamed("Gamma");
    ASSERT_NE(gamma, nullptr);
    QTest::mouseDClick(list_.viewport(), Qt::LeftButton, {}, list_.visualItemRect(gamma).center());
    EXPECT_EQ(list_.directory(), base_ + "/Gamma");
    EXPECT_EQ(spy.count(), 3);

    // Enter on the current folder itself changes nothing.
    QTest::keyClick(&list_, Qt::Key_Enter);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(reported_.empty());
}

TEST_F(FolderListWidget, EnteringAVanishedFolderIsReportedNotThrown)
{
    list_.setDirectory(base_);
    QListWidgetItem* beta = itemNamed("beta");
    ASSERT_NE(beta, nullptr);
    list_.setCurrentItem(beta);
    // The link points to beta, so it is removed too and is not left dangling. This takes away the
    // link alone, not the folder behind it.
    stdfs::remove(base_ + "/linked");
    stdfs::remove(base_ + "/beta");

    QTest::keyClick(&list_, Qt::Key_Return);
    // The key press comes from the event loop, where no caller could catch an exception, so the
    // error is reported instead.
    EXPECT_EQ(reported_, std::vector<std::string>{"File not found"});
    EXPECT_EQ(list_.directory(), base_);
}

// While a folder is listed the list stays as it was; of several choices only the last is
// entered, the others' listings dropped however they end.
TEST_F(FolderListWidget, AChoiceBeingListedLeavesTheListAsItIsAndALaterOneSupersedesIt)
{
    list_.setDirectory(base_);
    const auto before = entries();
    test::GatedListings gates;
    const std::string beta = base_ + "/beta";
    const std::string gamma = base_ + "/Gamma";
    gates.close(beta);
    gates.close(gamma);
    QSignalSpy spy(&list_, &tandrel::FolderListWidget::changed);

    list_.setDirectory(beta);
    EXPECT_TRUE(list_.listing());
    // directory() gives the old folder until the new one has been listed, so it agrees with the
    // rows shown.
    EXPECT_EQ(list_.directory(), base_);
    EXPECT_EQ(entries(), before);
    // Beta's listing is still held back, so this second choice overtakes it.
    list_.setDirectory(gamma);

    gates.open(beta);
    // The dropped choice is let finish first, the order in which a late result could wrongly be
    // entered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.listed(beta) == 1; }, test::patienceMs));
    gates.open(gamma);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list_.listing(); }, test::patienceMs));
    QCoreApplication::processEvents();
    // One signal for two choices: beta was never entered, not even for a moment.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(list_.directory(), gamma);
    auto expected = ancestorsOf(gamma);
    // The ancestors' depths run from 0 to size - 1, so the size is the depth of the next level.
    // For "/tmp/x/Gamma" there are four entries, and inner gets depth 4.
    expected.push_back({"inner", static_cast<int>(expected.size())});
    EXPECT_EQ(entries(), expected);
    EXPECT_TRUE(list_.takeListing().has_value());
    EXPECT_TRUE(reported_.empty());
}

TEST_F(FolderListWidget, AFailureThatComesLaterIsReportedAndTheListStaysOnItsFolder)
{
    list_.setDirectory(base_);
    test::GatedListings gates;
    const std::string beta = base_ + "/beta";
    gates.close(beta);
    QSignalSpy changed(&list_, &tandrel::FolderListWidget::changed);
    QSignalSpy failed(&list_, &tandrel::FolderListWidget::choiceFailed);
    list_.setCurrentItem(itemNamed("beta"));
    QTest::keyClick(&list_, Qt::Key_Return);
    // Waits until the listing has reached the gate, so that the folder is removed under a reading
    // already begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(beta) == 1; }, test::patienceMs));
    EXPECT_TRUE(reported_.empty());

    stdfs::remove(base_ + "/linked");
    stdfs::remove(beta);
    gates.open(beta);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, test::patienceMs));
    EXPECT_EQ(reported_, std::vector<std::string>{"File not found"});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(list_.directory(), base_);
    ASSERT_NE(list_.currentItem(), nullptr);
    // The selection had moved to beta for the choice; after the failure it is back on the folder
    // the list is in.
    EXPECT_EQ(list_.currentItem()->data(tandrel::FolderListWidget::PathRole).toByteArray().toStdString(),
              base_);
}

TEST_F(FolderListWidget, AStartFolderListedLaterShowsItsAncestorsAtOnceAndItsSubfoldersOnceListed)
{
    const std::string start = stdfs::current_path().string();
    test::GatedListings gates;
    gates.close(base_);
    // A new list starts in the working folder, so that is changed just for the constructor. It
    // belongs to the whole process and is put back at once.
    ASSERT_EQ(::chdir(base_.c_str()), 0);
    tandrel::FolderListWidget fresh;
    ASSERT_EQ(::chdir(start.c_str()), 0);
    EXPECT_TRUE(fresh.listing());
    EXPECT_EQ(fresh.directory(), base_);
    // Only the ancestors so far: they can be told from the path alone, while the subfolders need
    // the listing.
    EXPECT_EQ(fresh.count(), static_cast<int>(ancestorsOf(base_).size()));
    EXPECT_FALSE(fresh.takeListing().has_value());
    // Chosen again meanwhile, as a remembered folder may be: still listed, but no change.
    QSignalSpy spy(&fresh, &tandrel::FolderListWidget::changed);
    fresh.setDirectory(base_);

    gates.open(base_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fresh.listing(); }, test::patienceMs));
    // The list was in this folder from the start, so filling in its subfolders is not a change of
    // folder.
    EXPECT_EQ(spy.count(), 0);
    list_.setDirectory(base_); // the same folder, as another list shows it
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list_.listing(); }, test::patienceMs));
    std::vector<Entry> shown;
    for (int i = 0; i < fresh.count(); ++i)
        shown.push_back({fresh.item(i)->text().toStdString(),
                         fresh.item(i)->data(tandrel::FolderListWidget::DepthRole).toInt()});
    // A list filled in two steps must end with the same rows as one that entered the folder in the
    // usual way.
    EXPECT_EQ(shown, entries());
    EXPECT_TRUE(fresh.takeListing().has_value());
}

} // namespace
} // namespace tandrel
