#include "cli/verbs.h"

#include "cli/escape.h"
#include "core/cell_store.h"
#include "core/differs.h"
#include "core/error.h"
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "core/language_id.h"
#include "core/read_ahead.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/version_list.h"
#include "core/version_list_merge.h"
#include "core/version_text.h"
#include "platform/short_date.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

namespace tandrel::cli {

namespace {

using Json = nlohmann::ordered_json;

using TextKind = ModuleText::Kind;

// One module as the grid shows it, and why its text is not a version.
struct ModuleRead {
    std::string text;
    TextKind kind = TextKind::version;
    std::string reason;
    int openError = 0; // nothing to show: missing, a folder, a loop of links, ...
    bool readFailed = false; // listed but not readable: its date stands in its row
};

// The reader's one open tells a missing path or a folder from a module.
ModuleRead readModule(const std::string& path, std::uint16_t language)
{
    ModuleText m = moduleText(path, language, shortDateText);
    ModuleRead r{std::move(m.text), m.kind, std::move(m.reason)};
    if (m.openError) {
        if (m.kind == TextKind::date)
            r.readFailed = true;
        else
            r.openError = m.openError;
    }
    return r;
}

const char* kindName(TextKind kind)
{
    switch (kind) {
    case TextKind::version: return "version";
    case TextKind::date: return "date";
    case TextKind::unreadable: break;
    }
    return "unreadable";
}

// A text as JSON keeps every byte: see the help on "_base64".
void putText(Json& object, const std::string& key, std::string_view bytes)
{
    object[key] = utf8ForDisplay(bytes);
    if (!isValidUtf8(bytes))
        object[key + "_base64"] = base64(bytes);
}

void putModule(Json& object, const ModuleRead& module)
{
    object["kind"] = kindName(module.kind);
    if (module.kind != TextKind::version)
        object["reason"] = module.reason;
}

IoError openErrorOf(const ModuleRead& module)
{
    if (module.openError == EISDIR)
        return IoError(EISDIR, "is a folder, not a file");
    return IoError(module.openError, module.reason);
}

// The result grid's cells as the window's scan leaves them, and what the reader said of
// each module. A module that could not be read is reported as it comes, with the date
// standing in its row.
struct Scan {
    CellStore cells{3, 1};
    std::vector<ModuleRead> modules; // modules[k] is row k + 1
    bool readFailed = false;
};

ReadAhead<ModuleRead> readAhead(std::vector<std::string> paths)
{
    static const std::uint16_t language = userLanguageId();
    return ReadAhead<ModuleRead>(std::move(paths), [](const std::string& path) { return readModule(path, language); });
}

// The file list's names and order, read ahead on a few threads as the window's scan does.
Scan scanFolder(const std::string& folder, const std::string& mask)
{
    const std::vector<std::string> names = listMatchingFiles(folder, mask);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names)
        paths.push_back(fs::joinPath(folder, name));
    auto ahead = readAhead(paths);
    Scan scan;
    const int count = static_cast<int>(names.size());
    scan.cells.setRowCount(count + 1);
    scan.cells.setCell(fileNameColumn, titleRow, fileNameTitle);
    scan.cells.setCell(versionColumn, titleRow, versionTitle);
    scan.cells.setCell(oldVersionColumn, titleRow, oldVersionTitle);
    scan.modules.reserve(names.size());
    ProgressBar progress(names.size());
    for (int k = 0; k < count; ++k) {
        ModuleRead module = ahead.next();
        if (module.readFailed || module.openError) {
            progress.finish();
            reportError(paths[k], module.openError ? openErrorOf(module)
                                                   : IoError(0, module.reason));
            scan.readFailed = true;
        }
        scan.cells.setCell(fileNameColumn, k + 1, lowerAscii(names[k]));
        scan.cells.setCell(versionColumn, k + 1, module.text);
        scan.modules.push_back(std::move(module));
        progress.advance(static_cast<std::size_t>(k) + 1);
    }
    return scan;
}

std::string folderOperand(const Arguments& arguments)
{
    return arguments.operands.empty() ? "." : arguments.operands.front();
}

// Folder errors name the folder as typed.
Scan scanOrThrow(const std::string& folder, const std::string& mask)
{
    try {
        return scanFolder(folder, mask);
    } catch (const IoError& e) {
        throw VerbError(errorLine(folder, e));
    }
}

std::optional<std::array<std::uint64_t, 4>> fourPartVersion(std::string_view text)
{
    std::array<std::uint64_t, 4> parts{};
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            if (p == end || *p != '.')
                return std::nullopt;
            ++p;
        }
        if (p == end || *p < '0' || *p > '9')
            return std::nullopt;
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc())
            return std::nullopt;
        p = next;
    }
    if (p != end)
        return std::nullopt;
    return parts;
}

} // namespace

int compareFourPartVersions(std::string_view folderVersion, std::string_view listedVersion)
{
    const auto a = fourPartVersion(folderVersion);
    const auto b = fourPartVersion(listedVersion);
    if (!a || !b || *a == *b)
        return 0;
    return *a < *b ? -1 : 1;
}

int runVersion(const Arguments& arguments, CheckedOutput& out)
{
    auto ahead = readAhead(arguments.operands);
    int status = 0;
    for (const std::string& path : arguments.operands) {
        const ModuleRead module = ahead.next();
        if (module.openError) {
            reportError(path, openErrorOf(module));
            status = 2;
            continue;
        }
        if (module.readFailed) {
            reportError(path, IoError(0, module.reason));
            status = 2;
        }
        out.line(escapeField(path) + '\t' + escapeField(module.text));
    }
    return status;
}

int runScan(const Arguments& arguments, CheckedOutput& out)
{
    const std::string folder = folderOperand(arguments);
    const Scan scan = scanOrThrow(folder, arguments.mask);
    const CellStore& cells = scan.cells;
    if (arguments.output) {
        try {
            saveVersionList(cells, *arguments.output, arguments.description);
        } catch (const IoError& e) {
            throw VerbError(errorLine(*arguments.output, e));
        }
    }
    if (arguments.json) {
        Json doc = Json::object();
        putText(doc, "folder", folder);
        putText(doc, "mask", arguments.mask);
        putText(doc, "description", arguments.description);
        Json rows = Json::array();
        for (int row = 1; row < cells.rowCount(); ++row) {
            Json entry = Json::object();
            putText(entry, "name", cells.cell(fileNameColumn, row));
            putText(entry, "version", cells.cell(versionColumn, row));
            putModule(entry, scan.modules[static_cast<std::size_t>(row - 1)]);
            rows.push_back(std::move(entry));
        }
        doc["rows"] = std::move(rows);
        out.line(doc.dump(2));
    } else if (!arguments.output) {
        // The same lines as the file, to standard output.
        std::string text;
        forEachVersionListLine(cells, arguments.description, [&](std::string_view line) {
            text.append(line).append(lineEnd);
        });
        out.write(text);
    }
    for (const int row : rowsWrittenChanged(cells)) {
        const std::string& name = cells.cell(fileNameColumn, row);
        reportError(
            escapeField(name) + ": written as "
            + escapeField(FormatVersionListLine(listField(name), listField(cells.cell(versionColumn, row))))
            + ", which shows as a difference");
    }
    return scan.readFailed ? 2 : 0;
}

int runCompare(const Arguments& arguments, CheckedOutput& out)
{
    const std::string& folder = arguments.operands[0];
    const std::string& list = arguments.operands[1];
    Scan scan = scanOrThrow(folder, arguments.mask);
    CellStore& cells = scan.cells;
    const int scannedRows = cells.rowCount();
    int differences = 0;
    try {
        differences = loadVersionList(cells, list);
    } catch (const IoError& e) {
        throw VerbError(errorLine(list, e));
    }

    Json rows = Json::array();
    for (int row = 1; row < cells.rowCount(); ++row) {
        if (!rowDiffers(cells, row))
            continue;
        const std::string& name = cells.cell(fileNameColumn, row);
        const std::string& version = cells.cell(versionColumn, row);
        const std::string& oldVersion = cells.cell(oldVersionColumn, row);
        if (!arguments.json) {
            out.line(escapeField(name) + ',' + escapeField(version) + ',' + escapeField(oldVersion));
            continue;
        }
        Json entry = Json::object();
        putText(entry, "name", name);
        putText(entry, "version", version);
        putText(entry, "old_version", oldVersion);
        if (row >= scannedRows) {
            entry["difference"] = "only_in_list";
        } else if (oldVersion.empty()) {
            entry["difference"] = "only_in_folder";
        } else {
            entry["difference"] = "changed";
            if (const int order = compareFourPartVersions(version, oldVersion))
                entry["direction"] = order > 0 ? "newer" : "older";
        }
        if (row < scannedRows)
            putModule(entry, scan.modules[static_cast<std::size_t>(row - 1)]);
        rows.push_back(std::move(entry));
    }
    const std::string status = differencesText(differences);
    if (arguments.json) {
        Json doc = Json::object();
        putText(doc, "folder", folder);
        putText(doc, "list", list);
        putText(doc, "mask", arguments.mask);
        doc["status"] = status;
        doc["differences"] = differences;
        doc["rows"] = std::move(rows);
        out.line(doc.dump(2));
    }
    out.flush();
    // The window's status text as it stands, the last line on standard error.
    std::fprintf(stderr, "%s\n", status.c_str());
    if (scan.readFailed)
        return 2;
    return differences == 0 ? 0 : 1;
}

} // namespace tandrel::cli
