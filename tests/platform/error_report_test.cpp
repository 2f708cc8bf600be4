/*
 * Checks how errors reach the user: through a replaceable reporter, or through a modal message box
 * when none is set. The fixture installs a reporter that collects messages, and the tests then
 * throw from guarded calls, from a timer slot and from an event handler. In each case the message
 * must arrive and the program must carry on.
 */
#include "core/error.h"
#include "platform/error_report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

class ErrorReport : public ::testing::Test {
protected:
    // The reporter holds a pointer to this fixture, so the destructor has to take it out before
    // the collected messages go away.
    ErrorReport()
    {
        setErrorReporter([this](const std::string& m) { reported.push_back(m); });
    }
    ~ErrorReport() override { setErrorReporter({}); }
    std::vector<std::string> reported;
};

TEST_F(ErrorReport, TheDefaultBoxShowsTheMessageWithItsFullStop)
{
    // An empty reporter brings back the default box.
    setErrorReporter({});
    struct Seen {
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
    } seen;
    // reportError() does not return while its modal box is open, so the look at the box and the
    // click on Ok are queued beforehand and run in the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->text(), box->windowTitle(), box->icon(), static_cast<int>(box->buttons().size())};
        box->button(QMessageBox::Ok)->click();
    });
    reportError("File not found");
    EXPECT_EQ(seen.text, "File not found.");
    EXPECT_EQ(seen.title, "Tandrel");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
}

TEST_F(ErrorReport, GuardReportsEveryKindOfErrorAndTheProgramGoesOn)
{
    EXPECT_FALSE(guarded([] { throw IoError(5, "File access denied"); }));
    EXPECT_FALSE(guarded([] { throw std::bad_alloc(); }));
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
    // The loop ends only if the timer still fires after a tick that threw.
    while (ticks < 3)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(reported, std::vector<std::string>(3, "I/O error 32"));
}

TEST_F(ErrorReport, AnErrorThatSlipsPastAGuardIsStillReportedAtDispatch)
{
    // No guarded() stands round this throw, so the report has to come from the event dispatch.
    struct Throwing : QObject {
        bool event(QEvent*) override { throw Error("Grid index out of range"); }
    } receiver;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
    EXPECT_EQ(reported, std::vector<std::string>{"Grid index out of range"});
}

} // namespace
} // namespace tandrel
