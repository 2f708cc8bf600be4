#include "core/baseline_writer.h"

#include "core/fs.h"
#include "core/saved_list.h"
#include "core/text.h"

#include <utility>

namespace tandrel {

namespace {
Json headOf(const BaselineHead& head)
{
    Json json = Json::object();
    json["format"] = baselineFormat;
    putText(json, "folder", head.folder);
    putText(json, "mask", head.mask);
    json["recursive"] = head.recursive;
    putText(json, "description", head.description);
    return json;
}
} // namespace

BaselineWriter::BaselineWriter(const BaselineHead& head, JsonArrayWriter::Write write, bool allDetails)
    : rows_(headOf(head), "rows", std::move(write)), allDetails_(allDetails)
{
}

void BaselineWriter::add(const std::string& name, const ScannedModule& module)
{
    Json entry = Json::object();
    putText(entry, "name", lowerAscii(name));
    putText(entry, "version", module.text.text);
    putModule(entry, module.text);
    putModuleExtras(entry, module, allDetails_);
    rows_.add(entry);
}

void BaselineWriter::finish()
{
    rows_.finish();
}

std::vector<UnreadModule> saveHashedBaseline(const BaselineHead& head, const std::string& path,
                                             const DateFormatter& formatDate)
{
    std::vector<UnreadModule> unread;
    FolderListing listing = head.recursive
        ? listFolderModulesRecursive(head.folder, head.mask,
                                     [&](const std::string& relative, const IoError& e) {
                                         unread.push_back({relative, e});
                                     })
        : listFolderModules(head.folder, head.mask);
    // Opened once the folder is listed, so that its temporary is not one of the rows.
    fs::ReplacementFile file(path);
    BaselineWriter writer(head, [&](std::string_view text) { file.write(text); });
    FolderReading reading(std::move(listing), formatDate, readScannedModule, readAheadSetting(true),
                          hashedBaselineExtras);
    for (std::size_t k = 0; k < reading.size(); ++k) {
        const ScannedModule module = reading.next();
        if (auto error = notRead(module))
            unread.push_back({reading.names()[k], std::move(*error)});
        writer.add(reading.names()[k], module);
    }
    writer.finish();
    file.commit();
    return unread;
}

} // namespace tandrel
