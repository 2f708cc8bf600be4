// Holds a window's repaints to the screen's refresh rate while it is busy.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QWidget;

namespace tandrel {

// An event filter for one window. While busy() is true, an update request that comes
// sooner than one frame after the last repaint is held back, and one repaint is sent once
// the frame is over, so the last state is always shown. While busy() is false every
// request passes. Owned by the window.
class RepaintThrottle : public QObject {
public:
    RepaintThrottle(QWidget* window, std::function<bool()> busy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool()> busy_;
    QElapsedTimer lastRepaint_;
    bool repaintLater_ = false;
};

} // namespace tandrel
