#include "platform/repaint_throttle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace tandrel {

RepaintThrottle::RepaintThrottle(QWidget* window, std::function<bool()> busy)
    : QObject(window), window_(window), busy_(std::move(busy))
{
}

bool RepaintThrottle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || event->type() != QEvent::UpdateRequest)
        return false;
    // A scan pumps messages every few microseconds; painting each time would cost more than
    // the scan itself. While it runs, repaint at the screen's refresh rate at most.
    const QScreen* shown = window_->screen();
    const qreal rate = shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60;
    const qint64 frame = static_cast<qint64>(1000 / rate);
    if (busy_() && lastRepaint_.isValid() && lastRepaint_.elapsed() < frame) {
        if (!repaintLater_) {
            repaintLater_ = true;
            QTimer::singleShot(frame - lastRepaint_.elapsed(), this, [this] {
                repaintLater_ = false;
                QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
            });
        }
        return true;
    }
    lastRepaint_.start();
    return false;
}

} // namespace tandrel
