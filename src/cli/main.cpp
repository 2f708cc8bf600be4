// tandrel-cli: the scan, the version list and the comparison on the command line.
#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/program_arguments.h"
#include "cli/signals.h"
#include "cli/verbs.h"
#include "tandrel/version.h"

#include <cstdio>
#include <exception>

// Returns the verb's own status when all goes well, and 2 for every exception caught below.
int main(int argc, char** argv)
{
    using namespace tandrel::cli;
    // Comes first, so that the handlers are in place before a verb starts its work.
    removeTemporariesOnTermination();
    CheckedOutput out(stdout);
    try {
        const ProgramArguments given(argc, argv);
        const Arguments arguments = parseArguments(given.count(), given.values());
        int status = 0;
        // The version wins over help, and help over running the verb.
        if (arguments.showVersion) {
            out.line(std::string("Tandrel ") + tandrel::programVersion);
        } else if (arguments.help) {
            out.write(helpText(arguments.verb));
        } else {
            switch (arguments.verb) {
            case Verb::version: status = runVersion(arguments, out); break;
            case Verb::scan: status = runScan(arguments, out); break;
            case Verb::compare: status = runCompare(arguments, out); break;
            case Verb::details: status = runDetails(arguments, out); break;
            case Verb::none: break;
            }
        }
        // Must stay inside the try: output is buffered, so a full disk may show only here, and the
        // status must then be 2.
        out.flush();
        return status;
    } catch (const UsageError& e) {
        // The narrower types stand before std::exception, whose handler would otherwise take a
        // VerbError first.
        reportError(std::string(e.what()) + "\nTry '" + commandName(e.verb()) + " --help'.");
    } catch (const VerbError& e) {
        reportError(e.what());
    } catch (const tandrel::IoError& e) {
        // The verbs name the path of their own errors; what is left is standard output's.
        reportError(errorLine("standard output", e));
    } catch (const std::exception& e) {
        reportError(e.what());
    }
    return 2;
}
