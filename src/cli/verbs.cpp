#include "cli/verbs.h"

#include "cli/date_text.h"
#include "cli/escape.h"
#include "core/baseline_writer.h"
#include "core/cell_store.h"
#include "core/differs.h"
#include "core/error.h"
#include "core/folder_reading.h"
#include "core/list_compare.h"
#include "core/module_description.h"
#include "core/module_json.h"
#include "core/saved_list.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/version_list.h"
#include "core/version_list_merge.h"
#include "core/version_order.h"
#include "core/version_text.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tandrel::cli {

namespace {

using TextKind = ModuleText::Kind;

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

// The file list's names and order; a subfolder that cannot be read is reported and sets
// failed. Folder errors name the folder as typed.
FolderListing listOrThrow(const ScanRequest& request, bool& failed)
{
    try {
        return request.recursive ? listFolderModulesRecursive(request.folder, request.mask,
                                                              reportUnreadable(request.folder, failed))
                                 : listFolderModules(request.folder, request.mask);
    } catch (const IoError& e) {
        throw VerbError(errorLine(request.folder, e));
    }
}

// Told of each row as it comes out of the reading: its index, its name as listed, and
// what the reader said, both to be moved from.
using RowSink = std::function<void(std::size_t k, std::string& name, ScannedModule& module)>;

// Reads the listing's modules as the window's scan reads them, and hands each row on as it
// comes: nothing of a row is kept here. A module that cannot be read is reported as it
// comes, with the date standing in its row. Whether every module was read.
bool readRows(FolderListing listing, const ModuleExtras& extras, bool showProgress, const RowSink& row)
{
    FolderReading reading(std::move(listing), dateText, readScannedModule, readAheadSetting(true), extras);
    bool allRead = true;
    ProgressBar progress(reading.size(), showProgress);
    for (std::size_t k = 0; k < reading.size(); ++k) {
        ScannedModule module = reading.next();
        if (const auto error = notRead(module)) {
            progress.finish();
            reportError(reading.path(k), *error);
            allRead = false;
        }
        std::string name = reading.takeName(k);
        row(k, name, module);
        progress.advance(k + 1);
    }
    return allRead;
}

std::string folderOperand(const Arguments& arguments)
{
    return arguments.operands.empty() ? "." : arguments.operands.front();
}

// The other side of a changed row, beside the folder's machine and sha256.
void putListedFacts(JsonWriter& json, const RowFacts* listed)
{
    if (!listed)
        return;
    if (!listed->machine.empty())
        json.member("old_machine", listed->machine);
    if (!listed->sha256.empty())
        json.member("old_sha256", listed->sha256);
}

// What a baseline compares besides texts, from its first rows that tell it: the folder is
// read for it. A list that cannot be read fails here, before the folder is read.
struct ListCompares {
    SavedListHead head;
    ComparedFacts compared;
};

ListCompares comparedBy(const std::string& list)
{
    ListCompares compares;
    try {
        compares.head = readSavedList(list, [&](std::string&, std::string&, RowFacts* facts) {
            return facts && compares.compared.add(facts);
        });
    } catch (const IoError& e) {
        throw VerbError(errorLine(list, e));
    }
    return compares;
}

// A baseline of other files than the folder's would make every row a difference: its rows
// are paths under a recursive scan's folder, or names of another mask.
void checkMadeAlike(const std::string& list, const SavedListHead& head, const Arguments& arguments)
{
    const bool recursive = head.recursive.value_or(arguments.recursive);
    const std::string& mask = head.mask.value_or(arguments.mask);
    if (recursive == arguments.recursive && mask == arguments.mask)
        return;
    std::string made = "scan";
    if (recursive)
        made += " -r";
    made += " -m '" + escapeField(mask) + "'";
    throw VerbError(escapePath(list) + ": made by " + made
                    + ", which this compare's options do not match: give compare the same -r and -m");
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
    FolderReading reading({{}, std::move(paths)}, dateText, readScannedModule, readAheadSetting(true));
    std::optional<JsonArrayDocument> files;
    if (arguments.json) {
        files.emplace([&](std::string_view text) { out.write(text); });
        files->beginArray("files");
    }
    std::string line;
    for (std::size_t k = 0; k < reading.size(); ++k) {
        const std::string& path = reading.names()[k];
        const ScannedModule scanned = reading.next();
        const ModuleText& module = scanned.text;
        if (module.nothingToShow()) {
            reportError(path, *notRead(scanned));
            status = 2;
            continue;
        }
        // A FIFO or a device opens, but its date is no module's: it is named as the list
        // reader names it.
        if (module.opened() && module.kind != TextKind::version && module.notAFile) {
            if (const auto kind = fs::notAFileKind(path)) {
                reportError(path, IoError(EINVAL, *kind));
                status = 2;
                continue;
            }
        }
        if (!module.opened()) {
            reportError(path, *notRead(scanned));
            status = 2;
        }
        if (files) {
            JsonWriter& json = files->json();
            json.beginObject();
            json.text("path", path);
            json.text("version", module.text);
            writeModuleMembers(json, scanned);
            json.endObject();
            files->elementDone();
            continue;
        }
        line.clear();
        appendEscapedPath(line, path);
        line += '\t';
        appendEscaped(line, module.text);
        line += '\n';
        out.write(line);
    }
    if (files)
        files->finish();
    return status;
}

namespace {

// Where a scan's text goes: standard output, or a file replaced only once it is whole. A
// failed write to the file names the file.
class ScanOutput {
public:
    ScanOutput(const std::optional<std::string>& path, CheckedOutput& out) : path_(path), out_(out)
    {
        if (path_)
            guarded([&] { file_.emplace(*path_); });
    }
    void write(std::string_view text)
    {
        if (file_)
            guarded([&] { file_->write(text); });
        else
            out_.write(text);
    }
    void commit()
    {
        if (file_)
            guarded([&] { file_->commit(); });
    }

private:
    template <class F>
    void guarded(F&& f)
    {
        try {
            f();
        } catch (const IoError& e) {
            throw VerbError(errorLine(*path_, e));
        }
    }

    const std::optional<std::string>& path_;
    CheckedOutput& out_;
    std::optional<fs::ReplacementFile> file_;
};

} // namespace

int runScan(const Arguments& arguments, CheckedOutput& out)
{
    const std::string folder = folderOperand(arguments);
    // A hash makes the row a baseline's, which carries the machine too: a module swapped for
    // another system's build of the same version then shows as such, not only as "content".
    const ScanRequest request{folder,
                              arguments.mask,
                              arguments.recursive,
                              {.details = arguments.details || arguments.hash, .hash = arguments.hash}};
    bool failed = false;
    FolderListing listing = listOrThrow(request, failed);
    // Opened once the folder is listed, so that its temporary is not one of the rows.
    ScanOutput output(arguments.output, out);
    // Rows written to the terminal as they come leave no line to the bar. There the names
    // are escaped as every verb's are; a file or a pipe gets the list's exact bytes.
    const bool toTerminal = !arguments.output && outputIsTerminal();
    const bool showProgress = !toTerminal;
    bool allRead = true;
    if (arguments.json) {
        BaselineWriter rows(
            {folder, arguments.mask, arguments.recursive, arguments.description},
            [&](std::string_view text) { output.write(text); }, arguments.details);
        allRead =
            readRows(std::move(listing), request.extras, showProgress,
                     [&](std::size_t, std::string& name, ScannedModule& module) { rows.add(name, module); });
        rows.finish();
        output.commit();
        return failed || !allRead ? 2 : 0;
    }
    // Of the rows only the warnings are kept, for the end, in the order they always had.
    std::vector<std::string> commas;
    std::vector<std::string> writtenChanged;
    std::string text = descriptionLine(arguments.description);
    if (toTerminal)
        text = escapeField(text);
    text += lineEnd;
    output.write(text);
    allRead =
        readRows(std::move(listing), request.extras, showProgress,
                 [&](std::size_t, std::string& listed, ScannedModule& module) {
                     const std::string name = lowerAscii(listed);
                     const WrittenRow row = versionListLine(name, module.text.text);
                     text.assign(toTerminal ? escapeField(row.line) : row.line).append(lineEnd);
                     output.write(text);
                     // A CSV list splits a name at its first comma: say so, as the list is
                     // still written the way the format has it.
                     if (name.find(',') != std::string::npos)
                         commas.push_back("warning: " + escapeField(name)
                                          + " holds a comma, which a version list cannot keep; a "
                                            "JSON baseline (--json -o) does");
                     if (row.changed)
                         writtenChanged.push_back(escapeField(name) + ": written as " + escapeField(row.line)
                                                  + ", which shows as a difference");
                 });
    for (const std::string& warning : commas)
        reportError(warning);
    output.commit();
    for (const std::string& warning : writtenChanged)
        reportError(warning);
    return failed || !allRead ? 2 : 0;
}

int runCompare(const Arguments& arguments, CheckedOutput& out)
{
    const std::string& first = arguments.operands[0];
    const std::string& list = arguments.operands[1];
    const ListCompares compares = comparedBy(list);
    if (fs::isDirectory(first))
        checkMadeAlike(list, compares.head, arguments);
    // The merge needs every row before the first difference is known. Of a scanned row the
    // cells keep its name and text, and beside them only what the comparison needs (its
    // facts, for a baseline) and, for a JSON report, what the report says of the module.
    CellStore cells{columnCount, 1};
    std::vector<RowFacts> firstFacts;
    // Row k's members of a JSON report, as compact JSON text: a module's details cost
    // their text, not the reader's whole record.
    std::vector<std::string> reports;
    bool failed = false;
    const bool firstIsFolder = fs::isDirectory(first);
    writeTitles(cells);
    if (firstIsFolder) {
        const ScanRequest request{first,
                                  arguments.mask,
                                  arguments.recursive,
                                  {.details = arguments.details || compares.compared.machines,
                                   .hash = arguments.hash || compares.compared.hashes}};
        FolderListing listing = listOrThrow(request, failed);
        const std::size_t count = listing.names.size();
        cells.setRowCount(rowOfFile(static_cast<int>(count)));
        cells.reserveRows(rowOfFile(static_cast<int>(count)));
        if (compares.compared.facts)
            firstFacts.reserve(count);
        if (arguments.json)
            reports.reserve(count);
        const bool allRead = readRows(std::move(listing), request.extras, true,
                                      [&](std::size_t k, std::string& name, ScannedModule& module) {
                                          if (compares.compared.facts)
                                              firstFacts.push_back(scannedFacts(module));
                                          writeScannedRow(cells, static_cast<int>(k), std::move(name),
                                                          std::move(module.text.text));
                                          if (arguments.json) {
                                              // Members of a row object in the report's rows array.
                                              JsonWriter report = JsonWriter::inObject(3);
                                              writeModuleMembers(report, module);
                                              reports.push_back(report.written());
                                          }
                                      });
        failed = failed || !allRead;
    } else {
        // Two lists: the first stands where a scanned folder would.
        try {
            readSavedList(first, [&](std::string& name, std::string& version, RowFacts* facts) {
                const int row = cells.rowCount();
                cells.setRowCount(row + 1);
                cells.setCell(fileNameColumn, row, std::move(name));
                cells.setCell(versionColumn, row, std::move(version));
                if (facts && compares.compared.facts)
                    firstFacts.push_back(std::move(*facts));
                return true;
            });
        } catch (const IoError& e) {
            throw VerbError(errorLine(first, e));
        }
    }
    ListComparison comparison(cells, std::move(firstFacts));
    try {
        comparison.load(list);
    } catch (const IoError& e) {
        throw VerbError(errorLine(list, e));
    }
    const int differences = comparison.differences();
    std::optional<JsonArrayDocument> rows;
    if (arguments.json) {
        rows.emplace([&](std::string_view text) { out.write(text); });
        JsonWriter& json = rows->json();
        json.text(firstIsFolder ? "folder" : "first_list", first);
        json.text("list", list);
        json.text("mask", arguments.mask);
        json.member("status", differencesText(differences));
        json.member("differences", differences);
        rows->beginArray("rows");
    }
    for (int row = firstDataRow; row < cells.rowCount(); ++row) {
        const RowState state = comparison.state(row);
        if (state == RowState::same)
            continue;
        const std::string& name = cells.cell(fileNameColumn, row);
        const std::string& version = cells.cell(versionColumn, row);
        const std::string& oldVersion = cells.cell(oldVersionColumn, row);
        if (!rows) {
            out.line(escapeField(name) + ',' + escapeField(version) + ',' + escapeField(oldVersion));
            continue;
        }
        JsonWriter& json = rows->json();
        json.beginObject();
        json.text("name", name);
        json.text("version", version);
        json.text("old_version", oldVersion);
        json.member("difference", rowStateName(state));
        if (state == RowState::versionChanged) {
            if (const int order = compareFourPartVersions(version, oldVersion))
                json.member("direction", order > 0 ? "newer" : "older");
        }
        if (row < comparison.firstRows() && firstIsFolder)
            json.members(reports[static_cast<std::size_t>(row - firstDataRow)]);
        putListedFacts(json, comparison.listedFacts(row));
        json.endObject();
        rows->elementDone();
    }
    if (rows)
        rows->finish();
    out.flush();
    // The window's status text as it stands, the last line on standard error.
    std::fprintf(stderr, "%s\n", differencesText(differences).c_str());
    if (failed)
        return 2;
    return differences == 0 ? 0 : 1;
}

} // namespace tandrel::cli
