/*
 * Frames a JSON document around an array streamed element by element, and reduces a module's
 * reading failures to a single optional error.
 */
#include "core/module_json.h"

#include <utility>

namespace tandrel {

JsonArrayDocument::JsonArrayDocument(JsonWriter::Write write) : json_(std::move(write))
{
    json_.beginObject();
}

void JsonArrayDocument::beginArray(std::string_view key)
{
    json_.key(key);
    json_.beginArray();
}

void JsonArrayDocument::finish()
{
    json_.endArray();
    json_.endObject();
    json_.lineEnd();
    json_.flush();
}

std::optional<IoError> notRead(const ScannedModule& module)
{
    const ModuleText& text = module.text;
    if (!text.opened()) {
        if (text.openError == folderErrorCode)
            return IoError(folderErrorCode, "is a folder, not a file");
        return IoError(text.openError, text.reason);
    }
    // The outer test asks whether a hash was wanted, the inner whether it was obtained; a module
    // without a hash request counts as read.
    if (module.sha256 && !*module.sha256)
        return IoError(0, std::string(module.sha256->reason));
    return std::nullopt;
}

} // namespace tandrel
