// tandrel-cli details: what each module says of itself.
#include "cli/escape.h"
#include "cli/module_json.h"
#include "cli/verbs.h"
#include "core/error.h"
#include "core/folder_reading.h"
#include "core/short_date.h"

#include <cerrno>
#include <utility>
#include <vector>

namespace tandrel::cli {

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>; // label, value (bytes)

std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out.empty() ? "none" : out;
}

Lines detailLines(const ScannedModule& module)
{
    Lines lines;
    const ModuleText& text = module.text;
    lines.emplace_back(
        "Version", text.kind == ModuleText::Kind::version ? text.text : text.text + " (" + text.reason + ")");
    if (module.details) {
        const ModuleDetails& d = *module.details;
        if (d.kind) {
            lines.emplace_back("Format", formatName(d.kind->format));
            lines.emplace_back("Machine", machineName(*d.kind));
            if (d.kind->timeStamp)
                lines.emplace_back("Time stamp", utcTimeText(*d.kind->timeStamp));
            if (d.kind->format == ModuleFormat::pe32 || d.kind->format == ModuleFormat::pe32Plus)
                lines.emplace_back("Signed", d.kind->certificate ? "yes" : "no");
        } else {
            lines.emplace_back("Format", "none (" + std::string(d.kind.reason) + ")");
        }
        if (d.fixed) {
            lines.emplace_back("Product version", formatVersion(d.fixed->product));
            lines.emplace_back("Flags", joined(fileFlagNames(d.fixed->flags)));
            lines.emplace_back("File OS", fileOsName(d.fixed->fileOs));
            lines.emplace_back("File type", fileTypeName(d.fixed->fileType));
        }
        if (d.strings) {
            lines.emplace_back("Language",
                               hex4(d.strings->language) + ", code page " + hex4(d.strings->codePage));
            for (const auto& field : stringFields) {
                const std::string& value = (*d.strings).*field.member;
                if (!value.empty())
                    lines.emplace_back(field.name, value);
            }
        } else if (d.version) {
            lines.emplace_back("Strings", "none (" + std::string(d.strings.reason) + ")");
        }
        if (d.fileVersionDiffers)
            lines.emplace_back("FileVersion differs", *d.fileVersionDiffers ? "yes" : "no");
    }
    if (module.sha256)
        lines.emplace_back("SHA-256",
                           *module.sha256 ? **module.sha256
                                          : "none (" + std::string(module.sha256->reason) + ")");
    return lines;
}

IoError openErrorOf(const ModuleText& module)
{
    if (module.openError == EISDIR)
        return IoError(EISDIR, "is a folder, not a file");
    return IoError(module.openError, module.reason);
}

} // namespace

int runDetails(const Arguments& arguments, CheckedOutput& out)
{
    // The operands are paths as typed, not names in one folder.
    FolderReading reading({{}, arguments.operands}, shortDateText, readScannedModule, {},
                          {.details = true, .hash = arguments.hash});
    int status = 0;
    Json files = Json::array();
    bool first = true;
    for (const std::string& path : arguments.operands) {
        const ScannedModule module = reading.next();
        const ModuleText& text = module.text;
        if (text.outcome == ModuleText::Outcome::notOpenable) {
            reportError(path, openErrorOf(text));
            status = 2;
            continue;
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
            files.push_back(std::move(entry));
            continue;
        }
        const Lines lines = detailLines(module);
        std::size_t width = 0;
        for (const auto& [label, value] : lines)
            width = std::max(width, label.size());
        std::string block = first ? "" : "\n";
        first = false;
        block += escapeField(path) + '\n';
        for (const auto& [label, value] : lines)
            block +=
                "  " + label + ':' + std::string(width - label.size() + 1, ' ') + escapeField(value) + '\n';
        out.write(block);
    }
    if (arguments.json) {
        Json doc = Json::object();
        doc["files"] = std::move(files);
        out.line(doc.dump(2));
    }
    return status;
}

} // namespace tandrel::cli
