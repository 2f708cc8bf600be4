// tandrel-cli details: what each module says of itself.
#include "cli/date_text.h"
#include "cli/escape.h"
#include "cli/verbs.h"
#include "core/error.h"
#include "core/folder_reading.h"
#include "core/fs.h"
#include "core/module_description.h"
#include "core/module_json.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tandrel::cli {

// Prints the modules in the order of the operands. A path that fails is reported and the loop goes
// on, so the others are still printed; the result is 2 once any has failed, else 0.
int runDetails(const Arguments& arguments, CheckedOutput& out)
{
    // The operands are paths as typed, not names in one folder.
    FolderReading reading({{}, arguments.operands}, dateText, readScannedModule, readAheadSetting(true),
                          {.details = true, .hash = arguments.hash});
    int status = 0;
    // Holds a value only with --json, and the loop tests it to choose the form of output.
    std::optional<JsonArrayDocument> files;
    if (arguments.json) {
        files.emplace([&](std::string_view text) { out.write(text); });
        files->beginArray("files");
    }
    bool first = true;
    for (const std::string& path : arguments.operands) {
        // Results are matched to paths by position alone, so each pass must take exactly one,
        // before any continue.
        const ScannedModule module = reading.next();
        const ModuleText& text = module.text;
        if (text.nothingToShow()) {
            reportError(path, *notRead(module));
            status = 2;
            continue;
        }
        // A FIFO or a device says nothing of itself: named as the list reader names it.
        if (text.opened() && text.kind != ModuleText::Kind::version && text.notAFile) {
            if (const auto kind = fs::notAFileKind(path)) {
                reportError(path, IoError(EINVAL, *kind));
                status = 2;
                continue;
            }
        }
        // Unlike the cases above, this one does not skip the module: the error sets the status,
        // and what is known is still printed.
        if (const auto error = notRead(module)) {
            reportError(path, *error);
            status = 2;
        }
        if (files) {
            JsonWriter& json = files->json();
            json.beginObject();
            json.text("path", path);
            json.text("version", text.text);
            writeModuleMembers(json, module);
            json.endObject();
            files->elementDone();
            continue;
        }
        const DetailLines lines = detailLines(module);
        std::size_t width = 0;
        for (const auto& [label, value] : lines)
            width = std::max(width, label.size());
        // The blank line goes between blocks. Since first changes only when a block is made,
        // failed paths at the start leave no empty line on top.
        std::string block = first ? "" : "\n";
        first = false;
        block += escapePath(path) + '\n';
        // With a longest label of 12, one of 7 gets 6 blanks after its colon and the longest gets
        // 1.
        for (const auto& [label, value] : lines)
            block +=
                "  " + label + ':' + std::string(width - label.size() + 1, ' ') + escapeField(value) + '\n';
        out.write(block);
    }
    // Closes the document even when every path failed, so the output is still complete JSON.
    if (files)
        files->finish();
    return status;
}

} // namespace tandrel::cli
