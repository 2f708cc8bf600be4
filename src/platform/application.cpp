#include "platform/application.h"

#include "platform/error_report.h"

#include <QFontDatabase>
#include <QLibraryInfo>
#include <QSettings>

namespace tandrel {

namespace {

// Qt looks for its plugins in the program's folder too, each time it loads a kind of them, some
// once the window is up (accessibility, image formats): a portable copy on a share that stops
// answering would hold the window in such a look-up. From here on Qt's own plugin folder and
// those QT_PLUGIN_PATH names are the only ones asked. Set once the application object is made:
// made before, Qt adds the program's folder back.
void askQtsPluginFoldersOnly()
{
#ifndef _WIN32
    QStringList paths;
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        paths.append(path);
    paths.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    QCoreApplication::setLibraryPaths(paths);
#endif
}

} // namespace

TandrelApplication::TandrelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    askQtsPluginFoldersOnly();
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
