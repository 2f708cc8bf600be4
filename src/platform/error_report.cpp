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

void showBox(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QString::fromUtf8(reportText(message)), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
} // namespace

void reportError(const std::string& message)
{
    if (reporterSlot())
        reporterSlot()(message);
    else
        showBox(message);
}

void setErrorReporter(std::function<void(const std::string&)> reporter)
{
    reporterSlot() = std::move(reporter);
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
