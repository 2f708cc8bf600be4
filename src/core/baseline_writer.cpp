/*
 * Streams a baseline as one JSON document: the head's members first, then an array with one row
 * for each module. BaselineWriter's constructor writes the head and opens the array, add appends a
 * row, and finish must come last to end the document. saveHashedBaseline drives it from a folder
 * listing into a replacement file and collects what could not be read along the way.
 */
#include "core/baseline_writer.h"

#include "core/fs.h"
#include "core/module_description.h"
#include "core/saved_list.h"
#include "core/text.h"

#include <utility>

namespace tandrel {

BaselineWriter::BaselineWriter(const BaselineHead& head, JsonWriter::Write write, bool allDetails)
    : rows_(std::move(write)), allDetails_(allDetails)
{
    JsonWriter& json = rows_.json();
    json.member("format", baselineFormat);
    json.text("folder", head.folder);
    json.text("mask", head.mask);
    json.member("recursive", head.recursive);
    json.text("description", head.description);
    rows_.beginArray("rows");
}

void BaselineWriter::add(const std::string& name, const ScannedModule& module)
{
    JsonWriter& json = rows_.json();
    json.beginObject();
    // Only ASCII letters are folded, so "Setup.DLL" is written as "setup.dll"; the unread list
    // keeps the name as listed.
    json.text("name", lowerAscii(name));
    json.text("version", module.text.text);
    writeModuleMembers(json, module, allDetails_);
    json.endObject();
    rows_.elementDone();
}

void BaselineWriter::finish()
{
    rows_.finish();
}

std::vector<UnreadModule> saveHashedBaseline(const BaselineHead& head, const std::string& path,
                                             const DateFormatter& formatDate,
                                             const std::function<bool()>& stopped)
{
    const auto stopIfAsked = [&] {
        // The file's end removes the temporary.
        if (stopped && stopped())
            throw Error("The save was aborted");
    };
    std::vector<UnreadModule> unread;
    FolderListing listing = head.recursive
        ? listFolderModulesRecursive(head.folder, head.mask,
                                     [&](const std::string& relative, const IoError& e) {
                                         // A subfolder that cannot be read is noted and the
                                         // listing goes on; it gets no row.
                                         unread.push_back({relative, e});
                                     })
        : listFolderModules(head.folder, head.mask);
    // Opened once the folder is listed, so that its temporary is not one of the rows.
    fs::ReplacementFile file(path);
    // The writer's callback refers to file, so file has to be declared first and outlive it.
    BaselineWriter writer(head, [&](std::string_view text) { file.write(text); });
    // The listing is moved away here; from now on the names come from reading.names().
    FolderReading reading(std::move(listing), formatDate, readScannedModule, readAheadSetting(true),
                          hashedBaselineExtras);
    for (std::size_t k = 0; k < reading.size(); ++k) {
        stopIfAsked();
        // One next() for each k keeps the module in step with names()[k]; skipping a call would
        // put rows under the wrong names.
        const ScannedModule module = reading.next();
        // A failed read is recorded, yet the module still gets its row below.
        if (auto error = notRead(module))
            unread.push_back({reading.names()[k], std::move(*error)});
        writer.add(reading.names()[k], module);
    }
    writer.finish();
    // The loop asks only before each read, so this catches a stop during the last one, while the
    // target can still be left alone.
    stopIfAsked();
    file.commit();
    return unread;
}

} // namespace tandrel
