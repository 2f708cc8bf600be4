#include "platform/qt/control_native.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/string_grid.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tandrel {
namespace {

// A control with a parent ends with the parent's widget, as the design's forms own their
// controls; deleting it first takes its widget off the parent, and the parent's end then
// deletes nothing twice (the sanitizer builds would see it).
TEST(Control, AChildEndsWithItsParentOrAloneWithoutTouchingIt)
{
    auto window = std::make_unique<QWidget>();
    std::unique_ptr<Control> parent = controlFor(window.get());
    auto* kept = new StringGrid(parent.get());
    auto* dropped = new StringGrid(parent.get());
    QPointer<QWidget> keptWidget = widgetOf(kept);
    QPointer<QWidget> droppedWidget = widgetOf(dropped);
    EXPECT_EQ(keptWidget->parentWidget(), window.get());

    delete dropped;
    EXPECT_TRUE(droppedWidget.isNull());
    EXPECT_EQ(window->findChildren<StringGridWidget*>().size(), 1);

    parent.reset(); // stands for the window; the window and its children stay
    ASSERT_FALSE(keptWidget.isNull());
    window.reset();
    EXPECT_TRUE(keptWidget.isNull());
}

TEST(Control, BoundsAreThoseOfTheWidget)
{
    StringGrid grid;
    grid.setBounds({256, 56, 281, 73});
    EXPECT_EQ(widgetOf(&grid)->geometry(), QRect(256, 56, 281, 73));
    grid.resize(300, 80);
    grid.move(10, 20);
    EXPECT_EQ(grid.bounds(), (Rect{10, 20, 300, 80}));
    EXPECT_EQ(grid.width(), 300);
}

} // namespace
} // namespace tandrel
