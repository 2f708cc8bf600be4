// What the command line does when Ctrl+C or a kill ends it.
#pragma once

namespace tandrel::cli {

// On SIGINT, SIGTERM, SIGHUP and SIGQUIT the temporaries of unfinished replacements are
// removed, then the signal ends the program as it would have. A signal the caller's
// environment ignores stays ignored.
void removeTemporariesOnTermination();

} // namespace tandrel::cli
