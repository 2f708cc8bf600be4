// The application's default error report, and the one guard where Qt calls Tandrel's code.
#pragma once

#include <QObject>

#include <functional>
#include <string>

namespace tandrel {

// Shows the message box: the message with its full stop, caption "Tandrel", error icon, OK.
void reportError(const std::string& message);
// Tests replace the box; an empty function restores it.
void setErrorReporter(std::function<void(const std::string&)> reporter);

// The same box with the warning icon, for a request that succeeded with something the
// user must know.
void reportWarning(const std::string& message);
void setWarningReporter(std::function<void(const std::string&)> reporter);

// Reports the exception being handled; only for use inside a catch block.
void reportCurrentError() noexcept;

// Runs handler; any error it raises is reported and goes no further. True when it finished.
template <typename Handler>
bool guarded(Handler&& handler) noexcept
{
    try {
        handler();
        return true;
    } catch (...) {
        reportCurrentError();
        return false;
    }
}

// Connects a signal to a handler behind the guard; the handler's arguments are dropped.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&...) { guarded(handler); });
}

} // namespace tandrel
