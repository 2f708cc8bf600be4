#include "cli/verbs.h"

#include "cli/escape.h"
#include "cli/module_json.h"
#include "core/cell_store.h"
#include "core/differs.h"
#include "core/error.h"
#include "core/folder_reading.h"
#include "core/text_file.h"
#include "core/version_list.h"
#include "core/version_list_merge.h"
#include "core/version_order.h"
#include "core/version_text.h"
#include "core/short_date.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <optional>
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
    if (module.openError == EISDIR)
        return IoError(EISDIR, "is a folder, not a file");
    return IoError(module.openError, module.reason);
}

// The result grid's cells as the window's scan leaves them, and what the reader said of
// each module. A module that could not be read is reported as it comes, with the date
// standing in its row.
struct Scan {
    CellStore cells{columnCount, 1};
    std::vector<ModuleText> modules; // modules[k] is the row of file k
    bool readFailed = false;
};

// The file list's names and order, read as the window's scan reads them.
Scan scanFolder(const std::string& folder, const std::string& mask)
{
    FolderReading reading(listFolderModules(folder, mask), shortDateText);
    Scan scan;
    const int count = static_cast<int>(reading.size());
    scan.cells.setRowCount(rowOfFile(count));
    writeTitles(scan.cells);
    scan.modules.reserve(reading.size());
    ProgressBar progress(reading.size());
    for (std::size_t k = 0; k < reading.size(); ++k) {
        ModuleText module = reading.next().text;
        if (module.outcome == Outcome::readFailed || module.outcome == Outcome::notOpenable) {
            progress.finish();
            reportError(reading.path(k), module.outcome == Outcome::notOpenable ? openErrorOf(module)
                                                                                : IoError(0, module.reason));
            scan.readFailed = true;
        }
        writeScannedRow(scan.cells, static_cast<int>(k), reading.names()[k], module.text);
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
Scan scanOrThrow(const std::string& folder, const std::string& mask)
{
    try {
        return scanFolder(folder, mask);
    } catch (const IoError& e) {
        throw VerbError(errorLine(folder, e));
    }
}

} // namespace

int runVersion(const Arguments& arguments, CheckedOutput& out)
{
    // The operands are paths as typed, not names in one folder.
    FolderReading reading({{}, arguments.operands}, shortDateText);
    int status = 0;
    for (const std::string& path : arguments.operands) {
        const ModuleText module = reading.next().text;
        if (module.outcome == Outcome::notOpenable) {
            reportError(path, openErrorOf(module));
            status = 2;
            continue;
        }
        if (module.outcome == Outcome::readFailed) {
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
        for (int row = firstDataRow; row < cells.rowCount(); ++row) {
            Json entry = Json::object();
            putText(entry, "name", cells.cell(fileNameColumn, row));
            putText(entry, "version", cells.cell(versionColumn, row));
            putModule(entry, scan.modules[static_cast<std::size_t>(row - firstDataRow)]);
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
    for (int row = firstDataRow; row < cells.rowCount(); ++row) {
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
            putModule(entry, scan.modules[static_cast<std::size_t>(row - firstDataRow)]);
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
