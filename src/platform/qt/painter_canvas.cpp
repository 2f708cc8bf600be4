/*
 * Draws the canvas's rectangles and text with the QPainter it was given, converting the rectangles
 * and colours to Qt's.
 */
#include "platform/qt/painter_canvas.h"

#include "platform/qt/control_native.h"

#include <QFontMetrics>
#include <QPainter>

namespace tandrel {

void PainterCanvas::fillRect(const Rect& rect, Color colour)
{
    painter_.fillRect(toQRect(rect), toQColor(colour));
}

void PainterCanvas::textOut(int left, int top, const std::string& text, const Rect& clip, Color ink,
                            Color background)
{
    // Intersecting leaves any narrower clip the painter already has in force.
    painter_.setClipRect(toQRect(clip), Qt::IntersectClip);
    painter_.setPen(toQColor(ink));
    painter_.setBackground(toQColor(background));
    // Opaque mode is what makes drawText fill behind the letters with the background.
    painter_.setBackgroundMode(Qt::OpaqueMode);
    // Qt places text by its baseline, one ascent below the line's top.
    const QFontMetrics metrics(painter_.font());
    painter_.drawText(QPoint(left, top + metrics.ascent()), QString::fromUtf8(text));
}

} // namespace tandrel
