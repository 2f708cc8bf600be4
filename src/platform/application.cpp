#include "platform/application.h"

#include "platform/error_report.h"

namespace tandrel {

TandrelApplication::TandrelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Tandrel");
}

bool TandrelApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace tandrel
