// What the JSON of the command line and of a saved baseline says of one module, written once.
#pragma once

#include "core/error.h"
#include "core/scanned_module.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

using Json = nlohmann::ordered_json;

// A text as JSON keeps every byte: valid UTF-8 as it is, else shown with U+FFFD and its
// bytes in base64 under key + "_base64".
void putText(Json& object, const std::string& key, std::string_view bytes);

// A document whose last member is an array, written element by element as they come, so
// that the whole is never held: the same bytes as dump(2) of the whole, and a line end.
class JsonArrayWriter {
public:
    using Write = std::function<void(std::string_view)>;
    // head: the members before the array; key: the array's.
    JsonArrayWriter(Json head, const std::string& key, Write write);
    void add(const Json& element);
    // Closes the array and the document.
    void finish();

private:
    std::string head_; // the document up to the array
    std::string text_; // an element's lines, indented; kept for the next
    Write write_;
    bool any_ = false;
};

// The row's kind, and the reason where its text is no version, with a date row's time of change.
void putModule(Json& object, const ModuleText& module);

// Why the module was not read whole, as the command line reports it: it did not open, a
// read failed, or its hash could not be read; nothing when it was.
std::optional<IoError> notRead(const ScannedModule& module);

// The module's details and hash, as far as they were read: see the details verb's help.
// Without allDetails only the format and machine stand beside the hash, as a baseline needs.
void putModuleExtras(Json& object, const ScannedModule& module, bool allDetails = true);

} // namespace tandrel
