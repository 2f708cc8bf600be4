#include "first_paint.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace tandrel::bench {

namespace {

[[noreturn]] void reportAndEnd()
{
    // The server has handled every request before its answer, the flushed picture included.
    QGuiApplication::sync();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first_paint_ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    // Teardown is no part of start-up, and the main window would save its settings.
    _exit(0);
}

class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's own paint comes first of its repaint; its children and the flush to
        // the server follow in the same pass, before a queued call runs.
        if (watched == &window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QMetaObject::invokeMethod(
                this, [] { reportAndEnd(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& window_;
    bool seen_ = false;
};

} // namespace

void endAtFirstPaint(QWidget& window)
{
    window.installEventFilter(new FirstPaintWatch(window));
}

} // namespace tandrel::bench
