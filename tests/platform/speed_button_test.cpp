/*
 * Drives a real glyph button through its public interface and Qt's test events. One helper paints
 * a picture of two 16-pixel halves; the tests hand it to the button and read the result back
 * either from the icon it built or from a grab of the painted widget. The mouse test records
 * signals with spies and sends synthetic presses and releases, so its counts add up from step to
 * step and depend on the order of those steps.
 */
#include "platform/qt/speed_button_widget.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

const QColor background(255, 0, 255); // the transparent colour, at the bottom-left pixel
const QColor normalInk(200, 0, 0);
const QColor greyedInk(0, 0, 200);

// The normal image (a red square) and the greyed one (a blue square) side by side.
// A picture with an alpha channel of its own (as XPM's "None") is handled alike.
QPixmap twoImageGlyph(bool withAlpha = false)
{
    // RGB32 carries no alpha, so there the button can learn what is transparent only from the
    // corner colour; the ARGB32 variant is already clear around the squares.
    QImage image(32, 16, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(withAlpha ? QColor(Qt::transparent) : background);
    QPainter p(&image);
    p.fillRect(4, 4, 8, 8, normalInk);
    // The second half starts at x = 16, so each square covers pixels 4 to 11 of its own half and
    // (8, 8) falls inside both.
    p.fillRect(16 + 4, 4, 8, 8, greyedInk);
    // The painter must let go of the image before the image is converted to a pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

TEST(SpeedButtonWidget, FlatSquareAndNeverFocused)
{
    SpeedButtonWidget button;
    EXPECT_EQ(button.size(), QSize(25, 25));
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.iconSize(), QSize(16, 16));
}

TEST(SpeedButtonWidget, GlyphSplitsIntoNormalAndDisabledImagesWithTransparency)
{
    for (bool withAlpha : {false, true}) {
        SpeedButtonWidget button;
        button.setGlyph(twoImageGlyph(withAlpha));
        const QImage normal = button.icon().pixmap(16, QIcon::Normal).toImage();
        const QImage disabled = button.icon().pixmap(16, QIcon::Disabled).toImage();
        ASSERT_EQ(normal.size(), QSize(16, 16));
        EXPECT_EQ(normal.pixelColor(8, 8), normalInk) << withAlpha;
        EXPECT_EQ(disabled.pixelColor(8, 8), greyedInk) << withAlpha;
        // The bottom-left pixel and the opposite corner are both clear, so the colour is masked
        // across the image and not just at the pixel that names it.
        EXPECT_EQ(normal.pixelColor(0, 15).alpha(), 0) << withAlpha;
        EXPECT_EQ(normal.pixelColor(15, 0).alpha(), 0) << withAlpha;
        EXPECT_EQ(disabled.pixelColor(1, 1).alpha(), 0) << withAlpha;
    }
}

TEST(SpeedButtonWidget, PaintsTheImageOfItsState)
{
    QWidget window;
    window.resize(60, 60);
    SpeedButtonWidget button(&window);
    button.setGlyph(twoImageGlyph());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Counts exact colour matches, so a scaled or blended glyph would miss the expected 8 x 8 = 64
    // pixels.
    auto countInk = [&](const QColor& ink) {
        const QImage shot = button.grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixelColor(x, y) == ink;
        return n;
    };
    EXPECT_EQ(countInk(normalInk), 64);
    EXPECT_EQ(countInk(greyedInk), 0);
    EXPECT_EQ(countInk(background), 0);

    button.setEnabled(false);
    EXPECT_EQ(countInk(normalInk), 0);
    EXPECT_EQ(countInk(greyedInk), 64);
}

TEST(SpeedButtonWidget, ReportsEveryReleaseAndClicksOnlyInside)
{
    SpeedButtonWidget button;
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &SpeedButtonWidget::clicked);
    QSignalSpy releases(&button, &SpeedButtonWidget::mouseReleased);

    QTest::mouseClick(&button, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(releases.count(), 1);
    EXPECT_EQ(releases.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(releases.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(releases.at(0).at(2).toPoint(), QPoint(5, 6));

    // Pressed on the button, released after the pointer has left it.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // The point lies outside the 25 x 25 button, which still gets the release that ends its press:
    // the release is reported with its outside position, but no click.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(80, -10));
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(releases.count(), 2);
    EXPECT_EQ(releases.at(1).at(2).toPoint(), QPoint(80, -10));

    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(releases.count(), 3);
    EXPECT_EQ(releases.at(2).at(0).value<Qt::MouseButton>(), Qt::RightButton);
}

} // namespace
} // namespace tandrel
