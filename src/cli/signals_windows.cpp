#include "cli/signals.h"

#include "core/fs.h"

#include <windows.h>

namespace tandrel::cli {

namespace {

// Runs on a thread of its own; the default handler then ends the program as before.
BOOL WINAPI onTermination(DWORD)
{
    fs::removePendingTemporaries();
    return FALSE;
}

} // namespace

void removeTemporariesOnTermination()
{
    ::SetConsoleCtrlHandler(onTermination, TRUE);
}

} // namespace tandrel::cli
