/*
 * Keeps argv's own pointers without copying the strings; operands stay untouched.
 */
#include "cli/program_arguments.h"

namespace tandrel::cli {

ProgramArguments::ProgramArguments(int argc, char** argv) : pointers_(argv, argv + argc) {}

int expandWildcards(Arguments&)
{
    return 0;
}

} // namespace tandrel::cli
