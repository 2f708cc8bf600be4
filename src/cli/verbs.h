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

// For the JSON: a change between two four-part versions, number by number; 0 when they
// are equal or either is not four decimal numbers joined by dots.
int compareFourPartVersions(std::string_view folderVersion, std::string_view listedVersion);

} // namespace tandrel::cli
