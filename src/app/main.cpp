// Tandrel: lists the version of every executable module in a folder and compares it
// with a saved list.
#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"

#include <string>

int main(int argc, char** argv)
{
    tandrel::TandrelApplication app(argc, argv);
    // Qt has taken its own options out of argv by now; the first one left names the folder.
    const std::string startFolder = argc > 1 ? argv[1] : "";
    return tandrel::runProgram(app, [&startFolder](tandrel::TForm1& form) {
        if (!startFolder.empty())
            form.startIn(startFolder);
    });
}
