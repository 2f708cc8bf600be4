#include "platform/speed_button.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>

namespace tandrel {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The hint shows even while the window is not the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void SpeedButton::setGlyph(const QPixmap& glyph)
{
    const QImage image = glyph.toImage();
    if (image.isNull()) {
        setIcon(QIcon());
        return;
    }
    const QColor transparent = image.pixelColor(0, image.height() - 1);
    const int side = image.height();
    auto part = [&](int left) {
        QPixmap pixmap = QPixmap::fromImage(image.copy(left, 0, side, side));
        pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
        return pixmap;
    };
    QIcon icon;
    icon.addPixmap(part(0), QIcon::Normal);
    if (image.width() >= 2 * side)
        icon.addPixmap(part(side), QIcon::Disabled);
    setIcon(icon);
}

void SpeedButton::mouseReleaseEvent(QMouseEvent* event)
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
