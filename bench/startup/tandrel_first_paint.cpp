// The program as main() starts it, ending at the main window's first paint: the start-up
// benchmark's measured side.
#include "first_paint.h"

#include "app/form1.h"
#include "app/program.h"
#include "platform/qt/control_native.h"

int main(int argc, char** argv)
{
    return tandrel::runFromCommandLine(argc, argv, [](tandrel::TForm1& form) {
        tandrel::bench::endAtFirstPaint(*tandrel::widgetOf(&form));
    });
}
