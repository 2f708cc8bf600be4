// Tandrel: lists the version of every executable module in a folder and compares it
// with a saved list.
#include "app/program.h"

int main(int argc, char** argv)
{
    return tandrel::runFromCommandLine(argc, argv);
}
