// Tandrel: lists the version of every executable module in a folder and compares it
// with a saved list.
#include "about/about_box.h"
#include "app/form1.h"
#include "platform/application.h"
#include "versionlist/info.h"

#include <QIcon>

int main(int argc, char** argv)
{
    tandrel::TandrelApplication app(argc, argv);
    app.setWindowIcon(QIcon(":/tandrel.xpm"));

    tandrel::TForm1 form;
    tandrel::Form1 = &form;
    tandrel::TAboutBox aboutBox;
    tandrel::AboutBox = &aboutBox;
    tandrel::Tinfo infoWindow;
    tandrel::info = &infoWindow;

    form.show();
    const int result = app.exec();
    tandrel::info = nullptr;
    tandrel::AboutBox = nullptr;
    tandrel::Form1 = nullptr;
    return result;
}
