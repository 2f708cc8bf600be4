// The program as main() starts it, ending at the main window's first paint: the start-up
// benchmark's measured side.
#include "first_paint.h"

#include "app/form1.h"
#include "app/program.h"

int main(int argc, char** argv)
{
    return tandrel::runFromCommandLine(argc, argv, tandrel::bench::endAtFirstPaint);
}
