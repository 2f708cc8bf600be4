// The message box for errors and warnings, and the one guard where the toolkit calls Tandrel's
// code (qt/connect_guarded.h puts it on a Qt signal).
#pragma once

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

} // namespace tandrel
