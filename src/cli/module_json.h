// What the verbs' JSON says of one module, written once for details, scan and compare.
#pragma once

#include "core/folder_reading.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace tandrel::cli {

using Json = nlohmann::ordered_json;

// A text as JSON keeps every byte: valid UTF-8 as it is, else shown with U+FFFD and its
// bytes in base64 under key + "_base64".
void putText(Json& object, const std::string& key, std::string_view bytes);

// The module's details and hash, as far as they were read: see the details verb's help.
// Without allDetails only the format and machine stand beside the hash, as a baseline needs.
void putModuleExtras(Json& object, const ScannedModule& module, bool allDetails = true);

} // namespace tandrel::cli
