// What the JSON of the command line and of a saved baseline says of one module, written once.
#pragma once

#include "core/error.h"
#include "core/json_writer.h"
#include "core/scanned_module.h"

#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

// A document whose last member is an array, written element by element as they come, so
// that the whole is never held. json() takes the members before the array, then each
// element in turn; the text goes out after each element.
class JsonArrayDocument {
public:
    explicit JsonArrayDocument(JsonWriter::Write write);
    JsonWriter& json() { return json_; }
    // Opens the array under key, after the members written before it.
    void beginArray(std::string_view key);
    // Hands on an element written whole.
    void elementDone() { json_.flush(); }
    // Closes the array and the document, with a line end.
    void finish();

private:
    JsonWriter json_;
};

// Why the module was not read whole, as the command line reports it: it did not open, a
// read failed, or its hash could not be read; nothing when it was.
std::optional<IoError> notRead(const ScannedModule& module);

} // namespace tandrel
