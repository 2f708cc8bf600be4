// The window program's own command line, read before the application object is made: the
// help and the version need no display, and Qt must not take a folder for one of its options.
#pragma once

#include <string>
#include <vector>

namespace tandrel {

struct WindowCommandLine {
    enum class Action { run, help, version, usageError };
    Action action = Action::run;
    // The folder, or a file standing for its folder, to start in; empty for none. A version
    // list or a baseline named so is compared with too.
    std::string startFolder;
    // What Qt gets: the program's name and the toolkit options given.
    std::vector<std::string> qtArguments;
    // For usageError: what was wrong.
    std::string error;
};

WindowCommandLine readWindowCommandLine(const std::vector<std::string>& arguments);

std::string windowHelpText();

} // namespace tandrel
