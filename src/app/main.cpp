// Tandrel: lists the version of every executable module in a folder and compares it
// with a saved list.
#include "app/program.h"
#include "platform/application.h"

int main(int argc, char** argv)
{
    tandrel::TandrelApplication app(argc, argv);
    return tandrel::runProgram(app);
}
