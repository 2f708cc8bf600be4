// The program's arguments as UTF-8, and standard output ready for bytes.
#pragma once

#include <string>
#include <vector>

namespace tandrel::cli {

// On Windows the arguments come from the UTF-16 command line (argv holds the ANSI code
// page's guesses) and standard output is put in binary mode, so that a list or JSON is
// the same bytes as on Linux; elsewhere argv stands as it is.
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    int count() const { return static_cast<int>(pointers_.size()); }
    const char* const* values() const { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<const char*> pointers_;
};

} // namespace tandrel::cli
