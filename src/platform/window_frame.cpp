/*
 * Translates outer sizes, frame included, into the inner sizes that Qt's resize takes. While the
 * frame is unknown, one event filter per window holds a single pending action and runs it at the
 * first move or resize that shows a frame.
 */
#include "platform/window_frame.h"

#include <QEvent>
#include <QWidget>

namespace tandrel {

namespace {

// Watches one window's moves and resizes for the first one after which its frame is known.
class FrameWatch : public QObject {
    Q_OBJECT
public:
    // As the window's child it goes with the window, and of() can find it again.
    explicit FrameWatch(QWidget& window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
    }

    static FrameWatch& of(QWidget& window)
    {
        auto* watch = window.findChild<FrameWatch*>(QString(), Qt::FindDirectChildrenOnly);
        return watch ? *watch : *new FrameWatch(window);
    }

    std::function<void()> action;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The action is emptied before it runs, so a resize it causes doesn't start it again.
        if (action && watched == &window_
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            && window_.frameGeometry().size() != window_.geometry().size())
            std::exchange(action, {})();
        return false;
    }

private:
    QWidget& window_;
};

} // namespace

QRect outerBounds(const QWidget& window)
{
    return window.frameGeometry();
}

void setOuterSize(QWidget& window, const QSize& size)
{
    // With a frame adding 2 by 30, an outer 400 by 300 becomes an inner 398 by 270.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    window.resize(size - frame);
}

void setOuterBounds(QWidget& window, const QRect& bounds)
{
    window.move(bounds.topLeft());
    setOuterSize(window, bounds.size());
    if (window.isVisible())
        whenFramed(window, {});
    else
        whenFramed(window, [&window, size = bounds.size()] { setOuterSize(window, size); });
}

void whenFramed(QWidget& window, std::function<void()> action)
{
    FrameWatch::of(window).action = std::move(action);
}

} // namespace tandrel

#include "window_frame.moc"
