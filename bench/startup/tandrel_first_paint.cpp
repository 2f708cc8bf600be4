// The program as main() starts it, ending at the main window's first paint: the start-up
// benchmark's measured side.
#include "first_paint.h"

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"

#include <string>

int main(int argc, char** argv)
{
    tandrel::TandrelApplication app(argc, argv);
    const std::string startFolder = argc > 1 ? argv[1] : "";
    return tandrel::runProgram(app, [&startFolder](tandrel::TForm1& form) {
        if (!startFolder.empty())
            form.startIn(startFolder);
        tandrel::bench::endAtFirstPaint(form);
    });
}
