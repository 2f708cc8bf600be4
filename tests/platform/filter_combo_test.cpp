/*
 * Tests the box that turns a filter text into entries, each a shown text with a mask behind it.
 * Setting the filter fills the box without a signal, while a choice by the user reports the mask
 * through maskChosen(). The tests drive choices with keys or by emitting activated().
 */
#include "platform/qt/filter_combo_widget.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

// Texts and masks alternate between the bars, so these twelve pieces make six entries. The
// semicolons stay inside a mask and do not split it.
const std::string filter = "all types listed below|*.exe;*.dll;*.drv;*.ocx;*.vxd|exe files (*.exe)|*.exe|"
                           "dll files (*.dll)|*.dll|drv files(*.drv)|*.drv|ocx files(*.ocx)|*.ocx|"
                           "vxd files(*.vxd)|*.vxd";

TEST(FilterComboWidget, FilterTextGivesTheEntriesAndShowsTheFirstSilently)
{
    FilterComboWidget box;
    // Made before setFilter(), so it would see a signal raised while the box is filled.
    QSignalSpy spy(&box, &FilterComboWidget::maskChosen);
    box.setFilter(filter);
    EXPECT_EQ(spy.count(), 0);

    const std::vector<std::pair<std::string, std::string>> expected{
        {"all types listed below", "*.exe;*.dll;*.drv;*.ocx;*.vxd"},
        {"exe files (*.exe)", "*.exe"},
        {"dll files (*.dll)", "*.dll"},
        {"drv files(*.drv)", "*.drv"},
        {"ocx files(*.ocx)", "*.ocx"},
        {"vxd files(*.vxd)", "*.vxd"},
    };
    ASSERT_EQ(box.count(), 6);
    for (int i = 0; i < 6; ++i) {
        const auto& [text, mask] = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(box.itemText(i).toStdString(), text);
        EXPECT_EQ(box.maskAt(i), mask);
    }
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.mask(), expected[0].second);
    // One past the last entry gives an empty mask, not an error.
    EXPECT_EQ(box.maskAt(6), "");
    EXPECT_FALSE(box.isEditable());
}

TEST(FilterComboWidget, ChoosingAnEntryReportsItsMask)
{
    FilterComboWidget box;
    box.setFilter(filter);
    QSignalSpy spy(&box, &FilterComboWidget::maskChosen);

    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_End);
    ASSERT_EQ(spy.count(), 2);
    // Signal first, argument second: at(0).at(0) is the mask sent by the first choice.
    EXPECT_EQ(spy.at(0).at(0).value<std::string>(), "*.exe");
    EXPECT_EQ(spy.at(1).at(0).value<std::string>(), "*.vxd");
    EXPECT_EQ(box.mask(), "*.vxd");

    // The entry already shown is reported too: the window decides what it means.
    emit box.activated(box.currentIndex());
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).value<std::string>(), "*.vxd");
}

TEST(FilterComboWidget, OddOrEmptyFilterText)
{
    FilterComboWidget box;
    // Three pieces make two entries: the last text has no mask after it and gets an empty one.
    box.setFilter("texts|*.txt|lonely");
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(1).toStdString(), "lonely");
    EXPECT_EQ(box.maskAt(1), "");

    box.setFilter("");
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.mask(), "");
}

} // namespace
} // namespace tandrel
