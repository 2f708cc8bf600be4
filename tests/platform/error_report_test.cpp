/*
 * Tests how errors reach the user: through a replaceable reporter, through the default message
 * boxes, and through the guards that keep an exception from ending the program. The fixture's
 * reporter collects messages in a vector, so most tests compare text without opening a box. The
 * reporter is set by a free function and would outlive the fixture, so it is emptied again after
 * each test.
 */
#include "core/error.h"
#include "platform/error_report.h"
#include "platform/qt/connect_guarded.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

class ErrorReport : public ::testing::Test {
protected:
    ErrorReport()
    {
        setErrorReporter([this](const std::string& m) { reported.push_back(m); });
    }
    // The reporter holds this fixture's address, so it has to go before the vector does.
    ~ErrorReport() override { setErrorReporter({}); }
    std::vector<std::string> reported;
};

// An error gets the stop icon; a warning, for a request that succeeded, the warning icon.
TEST_F(ErrorReport, TheDefaultBoxesShowTheMessageWithItsFullStop)
{
    setErrorReporter({});
    struct Seen {
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
    };
    const auto shown = [](const std::function<void()>& report) {
        Seen seen;
        // Queued before report() runs, because the modal box blocks there in its own event loop.
        // The zero timer fires inside that loop, reads the box and clicks Ok, which lets report()
        // return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = {box->text(), box->windowTitle(), box->icon(), static_cast<int>(box->buttons().size())};
            box->button(QMessageBox::Ok)->click();
        });
        report();
        return seen;
    };
    const Seen error = shown([] { reportError("File not found"); });
    EXPECT_EQ(error.text, "File not found.");
    EXPECT_EQ(error.title, "Tandrel");
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_EQ(error.buttons, 1);
    const Seen warning = shown([] { reportWarning("Saved, but see"); });
    EXPECT_EQ(warning.text, "Saved, but see.");
    EXPECT_EQ(warning.title, "Tandrel");
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_EQ(warning.buttons, 1);
}

TEST_F(ErrorReport, GuardReportsEveryKindOfErrorAndTheProgramGoesOn)
{
    EXPECT_FALSE(guarded([] { throw IoError(5, "File access denied"); }));
    EXPECT_FALSE(guarded([] { throw std::bad_alloc(); }));
    // An int carries no message, so the guard falls back on a fixed text.
    EXPECT_FALSE(guarded([] { throw 42; }));
    EXPECT_TRUE(guarded([] {}));
    EXPECT_EQ(reported, (std::vector<std::string>{"File access denied", "Out of memory", "Unknown error"}));
}

TEST_F(ErrorReport, TimerKeepsTickingAfterAFailingTick)
{
    QTimer timer;
    timer.setInterval(1);
    int ticks = 0;
    connectGuarded(&timer, &QTimer::timeout, &timer, [&] {
        ++ticks;
        throw Error("I/O error 32");
    });
    timer.start();
    // Reaching three ticks takes a timer that outlived two throws.
    while (ticks < 3)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(reported, std::vector<std::string>(3, "I/O error 32"));
}

TEST_F(ErrorReport, AnErrorThatSlipsPastAGuardIsStillReportedAtDispatch)
{
    // The throw comes from event() itself with no guarded() around it, so only the dispatch can
    // catch it.
    struct Throwing : QObject {
        bool event(QEvent*) override { throw Error("Grid index out of range"); }
    } receiver;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
    EXPECT_EQ(reported, std::vector<std::string>{"Grid index out of range"});
}

} // namespace
} // namespace tandrel
