#include "platform/application.h"

#include "platform/error_report.h"

#include <QFontDatabase>

namespace tandrel {

TandrelApplication::TandrelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Tandrel");
}

QFont TandrelApplication::windowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    return font;
}

TandrelApplication& TandrelApplication::instance()
{
    // Every window runs under this application object, in the program and in its tests.
    return *static_cast<TandrelApplication*>(QCoreApplication::instance());
}

bool TandrelApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace tandrel
