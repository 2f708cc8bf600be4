#include "platform/repaint_throttle.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

// Counts the update requests that reach the window past its filters.
class Window : public QWidget {
public:
    int repaints = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++repaints;
        return QWidget::event(event);
    }
};

class RepaintThrottle : public ::testing::Test {
protected:
    RepaintThrottle()
    {
        window.installEventFilter(new tandrel::RepaintThrottle(&window, [this] { return busy; }));
    }

    // Asks for a repaint as the toolkit does after a change; true when it got through.
    bool requestRepaint()
    {
        const int before = window.repaints;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        return window.repaints > before;
    }

    bool busy = false;
    Window window;
};

TEST_F(RepaintThrottle, WhileIdleEveryRequestRepaints)
{
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(requestRepaint()) << i;
}

TEST_F(RepaintThrottle, WhileBusyRequestsAreCoalescedToTheFrameRateAndTheLastOneIsShown)
{
    busy = true;
    const double frameMs = 1000.0 / window.screen()->refreshRate();
    QElapsedTimer clock;
    clock.start();
    int requests = 0;
    bool owed = false; // a request was held back and no repaint has followed it yet
    // Requests as fast as a scan's pump makes them, for as many frames as it takes to show
    // five repaints, however slow the machine; the cap ends a throttle that never repaints.
    constexpr int frames = 5;
    while (window.repaints < frames && requests < 1'000'000) {
        owed = !requestRepaint();
        ++requests;
        // Lets the held-back repaint arrive once its frame is over, as a scan's pump does.
        const int before = window.repaints;
        QCoreApplication::processEvents();
        if (window.repaints > before)
            owed = false;
    }
    const double elapsed = static_cast<double>(clock.elapsed());
    EXPECT_GT(requests, 10 * window.repaints);
    EXPECT_EQ(window.repaints, frames); // the first, and the ones held back and sent later
    EXPECT_LE(window.repaints, elapsed / frameMs + 2);
    // A request held back is followed by a repaint within its frame.
    const int shown = window.repaints;
    if (owed) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.repaints > shown; }, test::patienceMs));
    }

    // Once the window is idle again a request repaints at once.
    busy = false;
    EXPECT_TRUE(requestRepaint());
}

} // namespace
} // namespace tandrel
