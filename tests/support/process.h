// Runs a program as a process of its own, without a shell, and collects what it wrote:
// posix_spawn on POSIX, CreateProcessW on Windows. Both pipes are drained as the program
// writes, so that a program with much to say never stalls on a full pipe.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandrel::test {

struct ProcessOutcome {
    std::string out;
    std::string err;
    // The exit status; -1 when the program did not start or was ended by a signal.
    int status = -1;
};

struct ProcessOptions {
    // Set in the program's environment, over this process's own.
    std::vector<std::pair<std::string, std::string>> environment;
    // Standard input; without it, the null device.
    std::optional<std::string> input;
    // The program's current folder; empty for this process's.
    std::string folder;
    // Standard output goes to this file (such as /dev/full) instead of being collected.
    std::optional<std::string> outputFile;
    // Standard output is a pipe whose reading end is already closed, so that every write
    // fails (SIGPIPE ignored on POSIX).
    bool outputClosed = false;
    // Standard error goes into standard output's pipe, in the order written, as 2>&1.
    bool errorIntoOutput = false;
};

// program is run as named: a name without a separator is looked up in PATH on POSIX.
ProcessOutcome runProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options = {});

// A command-line word that the C runtime's split of a Windows command line gives back as it
// stands (quotes and backslashes included).
std::wstring windowsCommandWord(const std::wstring& word);

} // namespace tandrel::test
