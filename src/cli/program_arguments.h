// The program's arguments as UTF-8, and standard output ready for bytes.
#pragma once

#include <string>
#include <vector>

namespace tandrel::cli {

// On Windows the arguments come from the UTF-16 command line (argv holds the ANSI code
// page's guesses), "/?" asks for the help as "--help" does, and standard output is put in
// binary mode, so that a list or JSON is the same bytes as on Linux; elsewhere argv stands
// as it is.
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    int count() const { return static_cast<int>(pointers_.size()); }
    const char* const* values() const { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<const char*> pointers_;
};

struct Arguments;

// On Windows no shell expands wildcards, so the program does: an operand whose last name
// holds "*" or "?" stands for the paths it matches there, in the file list's order, the
// folder part as typed. Any number may stand for the operands of version and details;
// one must, for those of scan and compare (a UsageError otherwise). A pattern that matches
// nothing is reported as "File not found": the status is then 2, else 0. Elsewhere the
// shell has done it and nothing changes.
int expandWildcards(Arguments& arguments);

} // namespace tandrel::cli
