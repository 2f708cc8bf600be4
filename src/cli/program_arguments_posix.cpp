/*
 * Points straight at argv's strings, without copying them; strings_ stays empty.
 */
#include "cli/program_arguments.h"

namespace tandrel::cli {

ProgramArguments::ProgramArguments(int argc, char** argv) : pointers_(argv, argv + argc) {}

} // namespace tandrel::cli
