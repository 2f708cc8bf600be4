// tandrel-cli details: what each module says of itself.
#include "cli/date_text.h"
#include "cli/escape.h"
#include "cli/module_json.h"
#include "cli/verbs.h"
#include "core/error.h"
#include "core/folder_reading.h"
#include "core/fs.h"
#include "core/module_description.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tandrel::cli {

namespace {

IoError openErrorOf(const ModuleText& module)
{
    if (module.openError == folderErrorCode)
        return IoError(folderErrorCode, "is a folder, not a file");
    return IoError(module.openError, module.reason);
}

} // namespace

int runDetails(const Arguments& arguments, CheckedOutput& out)
{
    // The operands are paths as typed, not names in one folder.
    FolderReading reading({{}, arguments.operands}, dateText, readScannedModule, readAheadSetting(true),
                          {.details = true, .hash = arguments.hash});
    int status = 0;
    std::optional<JsonArrayWriter> files;
    if (arguments.json)
        files.emplace(Json::object(), "files", [&](std::string_view text) { out.write(text); });
    bool first = true;
    for (const std::string& path : arguments.operands) {
        const ScannedModule module = reading.next();
        const ModuleText& text = module.text;
        if (text.outcome == ModuleText::Outcome::notOpenable) {
            reportError(path, openErrorOf(text));
            status = 2;
            continue;
        }
        // A FIFO or a device says nothing of itself: named as the list reader names it.
        if (text.outcome == ModuleText::Outcome::noVersion) {
            if (const auto kind = fs::notAFileKind(path)) {
                reportError(path, IoError(EINVAL, *kind));
                status = 2;
                continue;
            }
        }
        if (text.outcome == ModuleText::Outcome::readFailed || (module.sha256 && !*module.sha256)) {
            reportError(
                path,
                IoError(0,
                        module.sha256 && !*module.sha256 ? std::string(module.sha256->reason) : text.reason));
            status = 2;
        }
        if (arguments.json) {
            Json entry = Json::object();
            putText(entry, "path", path);
            putText(entry, "version", text.text);
            entry["kind"] = text.kind == ModuleText::Kind::version ? "version"
                : text.kind == ModuleText::Kind::date              ? "date"
                                                                   : "unreadable";
            if (text.kind != ModuleText::Kind::version)
                entry["reason"] = text.reason;
            putModuleExtras(entry, module);
            files->add(entry);
            continue;
        }
        const DetailLines lines = detailLines(module);
        std::size_t width = 0;
        for (const auto& [label, value] : lines)
            width = std::max(width, label.size());
        std::string block = first ? "" : "\n";
        first = false;
        block += escapePath(path) + '\n';
        for (const auto& [label, value] : lines)
            block +=
                "  " + label + ':' + std::string(width - label.size() + 1, ' ') + escapeField(value) + '\n';
        out.write(block);
    }
    if (files)
        files->finish();
    return status;
}

} // namespace tandrel::cli
