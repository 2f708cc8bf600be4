#include "platform/error_report.h"

#include "core/error.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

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

void showBox(QMessageBox::Icon icon, const std::string& message)
{
    QMessageBox box(icon, QApplication::applicationName(), QString::fromUtf8(reportText(message)),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
} // namespace

void reportError(const std::string& message)
{
    if (reporterSlot())
        reporterSlot()(message);
    else
        showBox(QMessageBox::Critical, message);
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
        showBox(QMessageBox::Warning, message);
}

void setWarningReporter(std::function<void(const std::string&)> reporter)
{
    warningSlot() = std::move(reporter);
}

void reportCurrentError() noexcept
{
    try {
        try {
            // Called only from a catch block, so there is an exception to rethrow.
            // cppcheck-suppress rethrowNoCurrentException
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
