// The JSON baseline: what scan --json writes and what the window's Save writes with hashes,
// the same bytes from either.
#pragma once

#include "core/error.h"
#include "core/folder_reading.h"
#include "core/json_writer.h"
#include "core/module_json.h"
#include "core/version_text.h"

#include <functional>
#include <string>
#include <vector>

namespace tandrel {

// How the baseline was made, written before its rows.
struct BaselineHead {
    std::string folder; // as given
    std::string mask;
    bool recursive = false;
    std::string description;
};

// Writes a baseline row by row as its modules are read, so that the whole is never held.
class BaselineWriter {
public:
    // allDetails: every detail beside the hash, not only the format and machine.
    BaselineWriter(const BaselineHead& head, JsonWriter::Write write, bool allDetails = false);
    // The row of the module listed as name.
    void add(const std::string& name, const ScannedModule& module);
    void finish();

private:
    JsonArrayDocument rows_;
    bool allDetails_;
};

// What a baseline with hashes reads of each module beside its text: the machine comes with
// the details, so that another system's build of the same version shows as such.
inline constexpr ModuleExtras hashedBaselineExtras{.details = true, .hash = true};

// A module of the baseline that was not read whole, by its name as listed.
struct UnreadModule {
    std::string name;
    IoError error;
};

// Lists the folder's modules that match the mask, as the file list does (its subfolders
// too when recursive), reads each with its hash and writes the baseline to path, which is
// replaced only once all of it is written. A module not read whole is written as the
// command line writes it, and returned with why, as is a subfolder that cannot be read.
// Once stopped answers true nothing more is read and the target stays as it was. Throws
// IoError, or Error when stopped.
std::vector<UnreadModule> saveHashedBaseline(const BaselineHead& head, const std::string& path,
                                             const DateFormatter& formatDate,
                                             const std::function<bool()>& stopped = {});

} // namespace tandrel
