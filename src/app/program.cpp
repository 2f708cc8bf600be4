#include "app/program.h"

#include "about/qt/about_box.h"
#include "app/command_line.h"
#include "app/form1.h"
#include "platform/application.h"
#include "platform/picture.h"
#include "tandrel/version.h"
#include "versionlist/list_dialogs.h"
#include "versionlist/qt/info.h"

#include <QEventLoop>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

// The pictures live in the windows' static library; its resources must be registered by hand.
static void initResources()
{
    Q_INIT_RESOURCE(tandrel);
}

namespace tandrel {

void setUpWindows(TandrelApplication& app)
{
    initResources();
    app.setWindowIcon(QIcon(programPicture(":/tandrel.xpm")));
}

int runProgram(TandrelApplication& app, const std::function<void(TForm1&)>& beforeShow)
{
    setUpWindows(app);
    TForm1 form;
    Form1 = &form;
    TAboutBox aboutBox;
    AboutBox = &aboutBox;
    Tinfo infoWindow;
    info = &infoWindow;
    if (beforeShow)
        beforeShow(form);

    form.show();
    const int result = app.exec();
    // The window has gone; a settings write or a save still on its way is let finish, as the
    // user asked for it, and its failure is still said.
    const auto writing = [&form] { return form.settingsBeingWritten() || form.versionLists().saving(); };
    if (writing()) {
        QEventLoop untilWritten;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &untilWritten, [&] {
            if (!writing())
                untilWritten.quit();
        });
        poll.start(20);
        untilWritten.exec();
    }
    info = nullptr;
    AboutBox = nullptr;
    Form1 = nullptr;
    return result;
}

int runFromCommandLine(int argc, char** argv, const std::function<void(TForm1&)>& beforeShow)
{
    const WindowCommandLine line = readWindowCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (line.action) {
    case WindowCommandLine::Action::help: std::fputs(windowHelpText().c_str(), stdout); return 0;
    case WindowCommandLine::Action::version: std::printf("Tandrel %s\n", programVersion); return 0;
    case WindowCommandLine::Action::usageError:
        std::fprintf(stderr, "tandrel: %s\nTry 'tandrel --help'.\n", line.error.c_str());
        return 2;
    case WindowCommandLine::Action::run: break;
    }
    // Qt sees only its own options, so that it takes no folder for one; it keeps argv for
    // the application's life.
    std::vector<std::string> qtWords = line.qtArguments;
    std::vector<char*> qtArgv;
    for (std::string& word : qtWords)
        qtArgv.push_back(word.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtWords.size());
    TandrelApplication app(qtArgc, qtArgv.data());
    const std::string& startFolder = line.startFolder;
    return runProgram(app, [&startFolder, &beforeShow](TForm1& form) {
        if (!startFolder.empty())
            form.startIn(startFolder);
        if (beforeShow)
            beforeShow(form);
    });
}

} // namespace tandrel
