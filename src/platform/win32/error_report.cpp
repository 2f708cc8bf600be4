#include "platform/error_report.h"

#include "core/error.h"
#include "core/wide_text.h"

#include <exception>
#include <new>

#include <windows.h>

namespace tandrel {

namespace {
std::function<void(const std::string&)>& reporterSlot()
{
    static std::function<void(const std::string&)> reporter;
    return reporter;
}

std::function<void(const std::string&)>& warningSlot()
{
    static std::function<void(const std::string&)> reporter;
    return reporter;
}

void showBox(UINT icon, const std::string& message)
{
    // Owned by the window in front, which waits for it as a dialog's owner does.
    MessageBoxW(GetActiveWindow(), toWide(reportText(message)).c_str(), L"Tandrel", MB_OK | icon);
}
} // namespace

void reportError(const std::string& message)
{
    if (reporterSlot())
        reporterSlot()(message);
    else
        showBox(MB_ICONERROR, message);
}

void setErrorReporter(std::function<void(const std::string&)> reporter)
{
    reporterSlot() = std::move(reporter);
}

void reportWarning(const std::string& message)
{
    if (warningSlot())
        warningSlot()(message);
    else
        showBox(MB_ICONWARNING, message);
}

void setWarningReporter(std::function<void(const std::string&)> reporter)
{
    warningSlot() = std::move(reporter);
}

void reportCurrentError() noexcept
{
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            reportError("Out of memory");
        } catch (const std::exception& e) {
            reportError(e.what());
        } catch (...) {
            reportError("Unknown error");
        }
    } catch (...) {
        // The report itself failed (no memory for the box): nothing more can be done.
    }
}

} // namespace tandrel
