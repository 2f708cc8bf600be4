#include "core/fs.h"
#include "core/volumes.h"
#include "platform/error_report.h"
#include "platform/qt/drive_combo_widget.h"
#include "platform/qt/folder_list_widget.h"
#include "support/gated_listing.h"
#include "support/patience.h"
#include "support/temp_folder.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace tandrel {
namespace {

namespace stdfs = std::filesystem;

// Two folders of a temporary tree stand in for mounted volumes.
class DriveComboWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_ = tmp_.path();
        usb_ = base_ + "/usb";
        cd_ = base_ + "/cd";
        stdfs::create_directories(usb_ + "/drivers");
        stdfs::create_directories(cd_);
        Volumes::system() = Volumes({"/", usb_, cd_});
        setErrorReporter([this](const std::string& m) { reported_.push_back(m); });
        list_ = std::make_unique<FolderListWidget>();
        box_ = std::make_unique<tandrel::DriveComboWidget>();
        list_->setDirectory(base_);
        box_->setDirList(list_.get());
    }
    void TearDown() override
    {
        box_.reset();
        list_.reset();
        setErrorReporter({});
        Volumes::system() = saved_;
    }

    std::string shownText() const { return box_->currentText().toStdString(); }

    // A volume that could not be entered: reported once, the box back on the root and the
    // folder list never moved.
    void expectWentBack(const QSignalSpy& changes) const
    {
        EXPECT_EQ(reported_, std::vector<std::string>{"File not found"});
        EXPECT_EQ(list_->directory(), base_);
        EXPECT_EQ(box_->drive(), "/");
        EXPECT_EQ(shownText(), "/");
        EXPECT_EQ(changes.count(), 0);
    }

    Volumes saved_ = Volumes::system();
    test::TempFolder tmp_;
    std::string base_, usb_, cd_;
    std::vector<std::string> reported_;
    std::unique_ptr<FolderListWidget> list_;
    std::unique_ptr<tandrel::DriveComboWidget> box_;
};

TEST_F(DriveComboWidget, ListsTheVolumesRootFirst)
{
    ASSERT_EQ(box_->count(), 3);
    EXPECT_EQ(box_->itemText(0).toStdString(), "/");
    EXPECT_EQ(box_->itemText(1).toStdString(), usb_);
    EXPECT_EQ(box_->itemText(2).toStdString(), cd_);
    EXPECT_FALSE(box_->isEditable());
}

// The system's volumes come from the mount table after the box is made, read off its thread:
// the box lists them as they come and shows the volume of the list's folder.
TEST_F(DriveComboWidget, ListsTheSystemsVolumesWhenTheyCome)
{
    Volumes::system() = saved_;
    const auto expected = fs::volumeRoots();
    tandrel::DriveComboWidget box;
    box.setDirList(list_.get());
    QTRY_VERIFY_WITH_TIMEOUT(!Volumes::system().waitingForSystem(), test::patienceMs);
    ASSERT_EQ(box.count(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(box.itemText(static_cast<int>(i)).toStdString(), expected[i]);
    EXPECT_EQ(box.drive(), Volumes::system().volumeOf(base_));
    // A box made after they came lists them at once.
    Volumes::system() = saved_;
    const tandrel::DriveComboWidget later;
    EXPECT_EQ(later.count(), static_cast<int>(expected.size()));
}

TEST_F(DriveComboWidget, FollowsTheFolderList)
{
    EXPECT_EQ(box_->drive(), "/");
    EXPECT_EQ(shownText(), "/");
    list_->setDirectory(usb_ + "/drivers");
    EXPECT_EQ(box_->drive(), usb_);
    EXPECT_EQ(shownText(), usb_);
    list_->setDirectory(base_);
    EXPECT_EQ(box_->drive(), "/");
}

TEST_F(DriveComboWidget, ChoosingAVolumeEntersItsCurrentFolder)
{
    QSignalSpy spy(list_.get(), &FolderListWidget::changed);
    // Never entered: the volume's root.
    QTest::keyClick(box_.get(), Qt::Key_Down);
    EXPECT_EQ(list_->directory(), usb_);
    EXPECT_EQ(box_->drive(), usb_);
    EXPECT_EQ(spy.count(), 1);

    list_->setDirectory(usb_ + "/drivers");
    QTest::keyClick(box_.get(), Qt::Key_Home);
    EXPECT_EQ(list_->directory(), base_);
    EXPECT_EQ(box_->drive(), "/");

    // The remembered folder on the volume, not its root.
    QTest::keyClick(box_.get(), Qt::Key_Down);
    EXPECT_EQ(list_->directory(), usb_ + "/drivers");
    EXPECT_EQ(spy.count(), 4);
    EXPECT_TRUE(reported_.empty());
}

TEST_F(DriveComboWidget, ChoosingTheVolumeShownDoesNothing)
{
    QSignalSpy spy(list_.get(), &FolderListWidget::changed);
    emit box_->activated(box_->currentIndex());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(list_->directory(), base_);
}

TEST_F(DriveComboWidget, VolumeThatCannotBeEnteredIsReportedAndTheBoxGoesBack)
{
    stdfs::remove(cd_);
    QSignalSpy spy(list_.get(), &FolderListWidget::changed);
    QTest::keyClick(box_.get(), Qt::Key_End);
    QCoreApplication::processEvents();
    expectWentBack(spy);

    // The box is not stuck: another volume can be chosen at once.
    QTest::keyClick(box_.get(), Qt::Key_Down);
    EXPECT_EQ(list_->directory(), usb_);
}

// A volume whose folder is still being listed stays shown meanwhile; when it cannot be
// entered the box goes back once the failure comes, as it does at once for a quick one.
TEST_F(DriveComboWidget, VolumeStillBeingListedStaysShownAndGoesBackWhenItFails)
{
    test::GatedListings gates;
    gates.close(cd_);
    QSignalSpy spy(list_.get(), &FolderListWidget::changed);
    QTest::keyClick(box_.get(), Qt::Key_End);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.arrived(cd_) == 1; }, test::patienceMs));
    EXPECT_TRUE(list_->listing());
    EXPECT_EQ(list_->directory(), base_);
    EXPECT_EQ(shownText(), cd_);

    stdfs::remove(cd_);
    gates.open(cd_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list_->listing(); }, test::patienceMs));
    expectWentBack(spy);

    // And one that can be entered is, once listed.
    QTest::keyClick(box_.get(), Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, test::patienceMs));
    EXPECT_EQ(list_->directory(), usb_);
    EXPECT_EQ(shownText(), usb_);
}

} // namespace
} // namespace tandrel
