#include "platform/application.h"

#include "platform/error_report.h"

#include <QFontDatabase>
#include <QSettings>

namespace tandrel {

TandrelApplication::TandrelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Tandrel");
#ifndef _WIN32
    // Qt's file dialogs keep their state in a settings file of Qt's own, at every dialog's
    // end; the program writes only its own settings and the lists the user saves. A folder
    // that can never be made leaves them nothing to read and nowhere to write.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/none"));
#endif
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
