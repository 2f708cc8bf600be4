// The verbs of tandrel-cli. Each returns the exit status; IoError escapes for an error that
// stops the verb (a folder or list that cannot be read, a failed write).
#pragma once

#include "cli/arguments.h"
#include "cli/output.h"

namespace tandrel::cli {

int runVersion(const Arguments& arguments, CheckedOutput& out);
int runScan(const Arguments& arguments, CheckedOutput& out);
int runCompare(const Arguments& arguments, CheckedOutput& out);
int runDetails(const Arguments& arguments, CheckedOutput& out);

} // namespace tandrel::cli
