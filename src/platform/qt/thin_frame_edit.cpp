/*
 * Switches off Qt's own frame and, after the normal painting, draws a one-pixel border over the
 * result.
 */
#include "platform/qt/thin_frame_edit.h"

#include <QPainter>

namespace tandrel {

ThinFrameEdit::ThinFrameEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    setFrame(false);
    // The border's pixel on either side.
    setTextMargins(1, 0, 1, 0);
}

void ThinFrameEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // drawRect reaches one pixel past the size given: a box 100 wide needs 99 for its right line
    // to fall on x = 99.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tandrel
