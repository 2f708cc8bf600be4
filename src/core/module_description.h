// A module's outputs, described once: each field's label in the details text, its member
// in the JSON, and when it is present. The details text (the window's and the command
// line's) and the JSON of every verb walk the one table.
#pragma once

#include "core/json_writer.h"
#include "core/scanned_module.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tandrel {

// How a field's value is written, in the text and in the JSON.
enum class FieldForm {
    text, // as it is; a string
    reason, // why a part is missing: "none (REASON)"; the reason as a string
    yesNo, // "yes" or "no"; true or false
    utcSeconds, // "2023-11-14 22:13:20 UTC"; the number of seconds since 1970
    flagNames, // the set file flags' names, "debug, patched" or "none"; an array of them
    strings, // a line a string the table holds, labelled with its name; an object of them
};

struct FieldValue {
    FieldForm form = FieldForm::text;
    std::string text; // text, reason
    std::int64_t number = 0; // yesNo, utcSeconds, flagNames (the flags)
    const StringInfo* strings = nullptr; // strings: the module's own, valid while it lives
};

struct ModuleField {
    const char* label; // in the details text; null: in the JSON alone
    const char* member; // in the JSON; null: in the text alone
    // Also in a baseline's row, which carries no other details.
    bool baseline;
    // The field's value for the module; nothing where the module has none.
    std::optional<FieldValue> (*value)(const ScannedModule& module);
};

// In the order both outputs give them. A new field is a row here.
extern const std::span<const ModuleField> moduleFields;

using DetailLines =
    std::vector<std::pair<std::string, std::string>>; // label, value (UTF-8 or the name's bytes)

// "Version", then what was read of the details and the hash, each part that is missing
// saying why.
DetailLines detailLines(const ScannedModule& module);

// The module's members, into the object open in json: the kind of its text and why it is
// no version, then its details and hash as far as they were read (see the details verb's
// help). Without allDetails only a baseline's members.
void writeModuleMembers(JsonWriter& json, const ScannedModule& module, bool allDetails = true);

// "0409" and the like: a language or code page as the string tables name it.
std::string hex4(std::uint16_t value);

} // namespace tandrel
