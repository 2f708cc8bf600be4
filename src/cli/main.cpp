// tandrel-cli: the scan, the version list and the comparison on the command line.
#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/program_arguments.h"
#include "cli/signals.h"
#include "cli/verbs.h"
#include "tandrel/version.h"

#include <algorithm>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    using namespace tandrel::cli;
    removeTemporariesOnTermination();
    CheckedOutput out(stdout);
    try {
        const ProgramArguments given(argc, argv);
        Arguments arguments = parseArguments(given.count(), given.values());
        int status = 0;
        if (!arguments.help && !arguments.showVersion)
            status = expandWildcards(arguments);
        // A pattern that matched nothing was reported; scan and compare have lost an operand
        // then, and the others may have none left.
        if (status != 0
            && (arguments.operands.empty() || arguments.verb == Verb::scan
                || arguments.verb == Verb::compare))
            return status;
        if (arguments.showVersion) {
            out.line(std::string("Tandrel ") + tandrel::programVersion);
        } else if (arguments.help) {
            out.write(helpText(arguments.verb));
        } else {
            int verbStatus = 0;
            switch (arguments.verb) {
            case Verb::version: verbStatus = runVersion(arguments, out); break;
            case Verb::scan: verbStatus = runScan(arguments, out); break;
            case Verb::compare: verbStatus = runCompare(arguments, out); break;
            case Verb::details: verbStatus = runDetails(arguments, out); break;
            case Verb::none: break;
            }
            status = std::max(status, verbStatus);
        }
        out.flush();
        return status;
    } catch (const UsageError& e) {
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
