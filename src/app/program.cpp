#include "app/program.h"

#include "about/about_box.h"
#include "app/form1.h"
#include "platform/application.h"
#include "platform/picture.h"
#include "versionlist/info.h"

#include <QIcon>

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
    info = nullptr;
    AboutBox = nullptr;
    Form1 = nullptr;
    return result;
}

} // namespace tandrel
