#include "cli/verbs.h"

#include "cli/escape.h"
#include "cli/module_json.h"
#include "cli/saved_list.h"
#include "core/cell_store.h"
#include "core/differs.h"
#include "core/error.h"
#include "core/folder_reading.h"
#include "core/short_date.h"
#include "core/text_file.h"
#include "core/version_list.h"
#include "core/version_list_merge.h"
#include "core/version_order.h"
#include "core/version_text.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tandrel::cli {

namespace {

using TextKind = ModuleText::Kind;
using Outcome = ModuleText::Outcome;

const char* kindName(TextKind kind)
{
    switch (kind) {
    case TextKind::version: return "version";
    case TextKind::date: return "date";
    case TextKind::unreadable: break;
    }
    return "unreadable";
}

void putModule(Json& object, const ModuleText& module)
{
    object["kind"] = kindName(module.kind);
    if (module.kind != TextKind::version)
        object["reason"] = module.reason;
}

IoError openErrorOf(const ModuleText& module)
{
    if (module.openError == folderErrorCode)
        return IoError(folderErrorCode, "is a folder, not a file");
    return IoError(module.openError, module.reason);
}

// The result grid's cells as the window's scan leaves them, and what the reader said of
// each module. A module that could not be read is reported as it comes, with the date
// standing in its row.
struct Scan {
    CellStore cells{columnCount, 1};
    std::vector<ScannedModule> modules; // modules[k] is the row of file k
    bool readFailed = false;
};

struct ScanRequest {
    std::string folder;
    std::string mask;
    bool recursive = false;
    ModuleExtras extras;
};

// A subfolder that cannot be read costs its rows, not the scan.
UnreadableFolder reportUnreadable(const std::string& folder, bool& failed)
{
    return [&folder, &failed](const std::string& relative, const IoError& e) {
        reportError(fs::joinRelative(folder, relative), e);
        failed = true;
    };
}

// The file list's names and order, read as the window's scan reads them.
Scan scanFolder(const ScanRequest& request)
{
    Scan scan;
    FolderListing listing = request.recursive
        ? listFolderModulesRecursive(request.folder, request.mask,
                                     reportUnreadable(request.folder, scan.readFailed))
        : listFolderModules(request.folder, request.mask);
    FolderReading reading(std::move(listing), shortDateText, readScannedModule, readAheadSetting(true),
                          request.extras);
    const int count = static_cast<int>(reading.size());
    scan.cells.setRowCount(rowOfFile(count));
    writeTitles(scan.cells);
    scan.modules.reserve(reading.size());
    ProgressBar progress(reading.size());
    for (std::size_t k = 0; k < reading.size(); ++k) {
        ScannedModule module = reading.next();
        const ModuleText& text = module.text;
        if (text.outcome == Outcome::readFailed || text.outcome == Outcome::notOpenable) {
            progress.finish();
            reportError(reading.path(k), openErrorOf(text));
            scan.readFailed = true;
        } else if (module.sha256 && !*module.sha256) {
            progress.finish();
            reportError(reading.path(k), IoError(0, std::string(module.sha256->reason)));
            scan.readFailed = true;
        }
        writeScannedRow(scan.cells, static_cast<int>(k), reading.names()[k], text.text);
        scan.modules.push_back(std::move(module));
        progress.advance(k + 1);
    }
    return scan;
}

std::string folderOperand(const Arguments& arguments)
{
    return arguments.operands.empty() ? "." : arguments.operands.front();
}

// Folder errors name the folder as typed.
Scan scanOrThrow(const ScanRequest& request)
{
    try {
        return scanFolder(request);
    } catch (const IoError& e) {
        throw VerbError(errorLine(request.folder, e));
    }
}

// A CSV list splits a name at its first comma: say so, as the list is still written the
// way the format has it.
void warnOfCommas(const CellStore& cells)
{
    for (int row = firstDataRow; row < cells.rowCount(); ++row) {
        const std::string& name = cells.cell(fileNameColumn, row);
        if (name.find(',') != std::string::npos)
            reportError(
                "warning: " + escapeField(name)
                + " holds a comma, which a version list cannot keep; a JSON baseline (--json -o) does");
    }
}

// What compare knows of one side of a row beyond its text.
struct Side {
    std::optional<TextKind> kind; // nothing for a CSV list's row: only its text is known
    std::optional<std::string> sha256;
    std::optional<std::string> machine;
};

Side sideOf(const ScannedModule& module)
{
    Side side{module.text.kind, {}, {}};
    if (module.sha256 && *module.sha256)
        side.sha256 = **module.sha256;
    if (module.details && module.details->kind)
        side.machine = machineName(*module.details->kind);
    return side;
}

Side sideOf(const ListedModule& module)
{
    return {module.kind, module.sha256, module.machine};
}

// Whether a row present on both sides differs, and how. Where one side tells only its
// text (a CSV list), texts are compared as the window compares them. Where both tell
// what their text is, a module without a version is compared by its content, never by
// the date that stands for it, whose form follows the locale.
const char* differenceOf(const std::string& version, const Side& a, const std::string& oldVersion,
                         const Side& b)
{
    if (!a.kind || !b.kind)
        return version == oldVersion ? nullptr : "changed";
    const bool aVersion = *a.kind == TextKind::version;
    const bool bVersion = *b.kind == TextKind::version;
    if (aVersion != bVersion || (aVersion && version != oldVersion))
        return "changed";
    if (a.machine && b.machine && *a.machine != *b.machine)
        return "machine";
    if (a.sha256 && b.sha256 && *a.sha256 != *b.sha256)
        return "content";
    return nullptr;
}

} // namespace

int runVersion(const Arguments& arguments, CheckedOutput& out)
{
    int status = 0;
    // The operands are paths as typed, not names in one folder; with -r a folder stands
    // for every matching module under it.
    std::vector<std::string> paths;
    for (const std::string& operand : arguments.operands) {
        if (!arguments.recursive || !fs::isDirectory(operand)) {
            paths.push_back(operand);
            continue;
        }
        bool failed = false;
        try {
            for (const auto& name :
                 listMatchingFilesRecursive(operand, arguments.mask, reportUnreadable(operand, failed)))
                paths.push_back(fs::joinRelative(operand, name));
        } catch (const IoError& e) {
            reportError(operand, e);
            failed = true;
        }
        if (failed)
            status = 2;
    }
    // The paths move into the reading, which holds them once; each row is written as it
    // comes out.
    FolderReading reading({{}, std::move(paths)}, shortDateText, readScannedModule, readAheadSetting(true));
    for (std::size_t k = 0; k < reading.size(); ++k) {
        const std::string& path = reading.names()[k];
        const ModuleText module = reading.next().text;
        if (module.outcome == Outcome::notOpenable) {
            reportError(path, openErrorOf(module));
            status = 2;
            continue;
        }
        if (module.outcome == Outcome::readFailed) {
            reportError(path, openErrorOf(module));
            status = 2;
        }
        out.line(escapeField(path) + '\t' + escapeField(module.text));
    }
    return status;
}

int runScan(const Arguments& arguments, CheckedOutput& out)
{
    const std::string folder = folderOperand(arguments);
    // A hash makes the row a baseline's, which carries the machine too: a module swapped for
    // another system's build of the same version then shows as such, not only as "content".
    const Scan scan = scanOrThrow({folder,
                                   arguments.mask,
                                   arguments.recursive,
                                   {.details = arguments.details || arguments.hash, .hash = arguments.hash}});
    const CellStore& cells = scan.cells;
    if (arguments.json) {
        Json doc = Json::object();
        putText(doc, "folder", folder);
        putText(doc, "mask", arguments.mask);
        putText(doc, "description", arguments.description);
        Json rows = Json::array();
        for (int row = firstDataRow; row < cells.rowCount(); ++row) {
            const ScannedModule& module = scan.modules[static_cast<std::size_t>(row - firstDataRow)];
            Json entry = Json::object();
            putText(entry, "name", cells.cell(fileNameColumn, row));
            putText(entry, "version", cells.cell(versionColumn, row));
            putModule(entry, module.text);
            putModuleExtras(entry, module, arguments.details);
            rows.push_back(std::move(entry));
        }
        doc["rows"] = std::move(rows);
        if (arguments.output) {
            // The baseline, replaced only once it is whole.
            try {
                fs::replaceFile(*arguments.output, doc.dump(2) + '\n');
            } catch (const IoError& e) {
                throw VerbError(errorLine(*arguments.output, e));
            }
        } else {
            out.line(doc.dump(2));
        }
        return scan.readFailed ? 2 : 0;
    }
    warnOfCommas(cells);
    if (arguments.output) {
        try {
            saveVersionList(cells, *arguments.output, arguments.description);
        } catch (const IoError& e) {
            throw VerbError(errorLine(*arguments.output, e));
        }
    } else {
        // The same lines as the file, to standard output.
        std::string text;
        forEachVersionListLine(cells, arguments.description,
                               [&](std::string_view line) { text.append(line).append(lineEnd); });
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
    const std::string& first = arguments.operands[0];
    const std::string& list = arguments.operands[1];
    SavedList saved;
    try {
        saved = readSavedList(list);
    } catch (const IoError& e) {
        throw VerbError(errorLine(list, e));
    }
    // A baseline's hashes and machines are compared, so they are read of the folder too.
    Scan scan;
    std::vector<Side> firstSides;
    const bool firstIsFolder = fs::isDirectory(first);
    if (firstIsFolder) {
        scan = scanOrThrow({first,
                            arguments.mask,
                            arguments.recursive,
                            {.details = arguments.details || saved.hasMachines(),
                             .hash = arguments.hash || saved.hasHashes()}});
        for (const auto& module : scan.modules)
            firstSides.push_back(sideOf(module));
    } else {
        // Two lists: the first stands where a scanned folder would.
        SavedList firstList;
        try {
            firstList = readSavedList(first);
        } catch (const IoError& e) {
            throw VerbError(errorLine(first, e));
        }
        scan.cells.setRowCount(rowOfFile(static_cast<int>(firstList.rows.size())));
        writeTitles(scan.cells);
        for (std::size_t k = 0; k < firstList.rows.size(); ++k) {
            ListedModule& m = firstList.rows[k];
            scan.cells.setCell(fileNameColumn, rowOfFile(static_cast<int>(k)), std::move(m.name));
            scan.cells.setCell(versionColumn, rowOfFile(static_cast<int>(k)), m.version);
            firstSides.push_back(sideOf(m));
        }
    }
    CellStore& cells = scan.cells;
    removeTrailingRowsWithoutVersion(cells);
    clearOldVersionColumn(cells);
    const int firstRows = cells.rowCount();
    {
        VersionListMerge merge(cells);
        for (const ListedModule& m : saved.rows)
            merge.add(m.name, m.version);
    }
    // Each entry went to the first row of its name, and of entries with one name the last
    // one's text stands there, as the merge leaves it.
    std::unordered_map<std::string_view, int> firstRowOf;
    for (int row = firstDataRow; row < cells.rowCount(); ++row)
        firstRowOf.emplace(cells.cell(fileNameColumn, row), row);
    std::unordered_map<int, const ListedModule*> listed;
    for (const ListedModule& m : saved.rows)
        listed[firstRowOf.at(m.name)] = &m;

    Json rows = Json::array();
    int differences = 0;
    for (int row = firstDataRow; row < cells.rowCount(); ++row) {
        const std::string& name = cells.cell(fileNameColumn, row);
        const std::string& version = cells.cell(versionColumn, row);
        const std::string& oldVersion = cells.cell(oldVersionColumn, row);
        const bool inFirst = row < firstRows;
        const auto it = listed.find(row);
        const ListedModule* entry = it != listed.end() ? it->second : nullptr;
        const char* difference = nullptr;
        if (!inFirst)
            difference = version == oldVersion ? nullptr : "only_in_list";
        else if (!entry || (oldVersion.empty() && !saved.baseline))
            difference = version == oldVersion ? nullptr : "only_in_folder";
        else
            difference = differenceOf(version, firstSides[static_cast<std::size_t>(row - firstDataRow)],
                                      oldVersion, sideOf(*entry));
        if (!difference)
            continue;
        ++differences;
        if (!arguments.json) {
            out.line(escapeField(name) + ',' + escapeField(version) + ',' + escapeField(oldVersion));
            continue;
        }
        Json object = Json::object();
        putText(object, "name", name);
        putText(object, "version", version);
        putText(object, "old_version", oldVersion);
        object["difference"] = difference;
        if (std::string_view(difference) == "changed") {
            if (const int order = compareFourPartVersions(version, oldVersion))
                object["direction"] = order > 0 ? "newer" : "older";
        }
        if (inFirst && firstIsFolder) {
            const ScannedModule& module = scan.modules[static_cast<std::size_t>(row - firstDataRow)];
            putModule(object, module.text);
            putModuleExtras(object, module);
        }
        rows.push_back(std::move(object));
    }
    const std::string status = differencesText(differences);
    if (arguments.json) {
        Json doc = Json::object();
        putText(doc, firstIsFolder ? "folder" : "first_list", first);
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
