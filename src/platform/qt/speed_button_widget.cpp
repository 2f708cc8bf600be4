#include "platform/qt/speed_button_widget.h"

#include <QImage>
#include <QMouseEvent>

namespace tandrel {

SpeedButtonWidget::SpeedButtonWidget(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The hint shows even while the window is not the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void SpeedButtonWidget::setGlyph(const QPixmap& glyph)
{
    QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        setIcon(QIcon());
        return;
    }
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A picture that already has transparent pixels keeps them, whatever
            // colour they are stored with.
            if (line[x] == transparent || qAlpha(line[x]) == 0)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    const int glyphSide = image.height();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image.copy(0, 0, glyphSide, glyphSide)), QIcon::Normal);
    if (image.width() >= 2 * glyphSide)
        icon.addPixmap(QPixmap::fromImage(image.copy(glyphSide, 0, glyphSide, glyphSide)), QIcon::Disabled);
    setIcon(icon);
}

void SpeedButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QPoint pos = event->position().toPoint();
    // The button's own release first, so that a handler opening a modal window finds
    // it drawn up again.
    QToolButton::mouseReleaseEvent(event);
    event->accept();
    emit mouseReleased(button, modifiers, pos);
}

} // namespace tandrel
