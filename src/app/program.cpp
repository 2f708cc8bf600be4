#include "app/program.h"

#include "about/about_box.h"
#include "app/form1.h"
#include "platform/application.h"
#include "platform/picture.h"
#include "versionlist/info.h"

#include <QEventLoop>
#include <QIcon>
#include <QTimer>

#include <string>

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
    // The window has gone; a settings write still on its way is let finish, as the user asked
    // for it, and its failure is still said.
    if (form.settingsBeingWritten()) {
        QEventLoop untilWritten;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &untilWritten, [&] {
            if (!form.settingsBeingWritten())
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

int runFromCommandLine(int& argc, char** argv, const std::function<void(TForm1&)>& beforeShow)
{
    TandrelApplication app(argc, argv);
    // Qt has taken its own options out of argv by now; the first one left names the folder.
    const std::string startFolder = argc > 1 ? argv[1] : "";
    return runProgram(app, [&startFolder, &beforeShow](TForm1& form) {
        if (!startFolder.empty())
            form.startIn(startFolder);
        if (beforeShow)
            beforeShow(form);
    });
}

} // namespace tandrel
