#include "cli/signals.h"

#include "core/fs.h"

#include <csignal>

namespace tandrel::cli {

namespace {

extern "C" void onTermination(int sig)
{
    fs::removePendingTemporaries();
    // Ends the program by the same signal, so that the caller sees how it ended.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void removeTemporariesOnTermination()
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onTermination;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
}

} // namespace tandrel::cli
