#include "cli/verbs.h"

#include "cli/escape.h"
#include "core/cell_store.h"
#include "core/differs.h"
#include "core/error.h"
#include "core/file_enumerator.h"
#include "core/fs.h"
#include "core/read_ahead.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/version/version_reader.h"
#include "core/version_list.h"
#include "core/version_text.h"
#include "platform/short_date.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <vector>

namespace tandrel::cli {

namespace {

using Json = nlohmann::ordered_json;

enum class TextKind { version, date, unreadable };

// One module as the grid shows it, and why its text is not a version.
struct ModuleRead {
    std::string text;
    TextKind kind = TextKind::version;
    std::string reason;
    int openError = 0; // the path could not be opened (or names a folder)
    bool readFailed = false; // the date stands in for a version that could not be read
};

ModuleRead readModule(const std::string& path, std::uint16_t language)
{
    ModuleRead r;
    const auto found = readFileVersion(path, language);
    if (found) {
        r.text = formatVersion(*found);
        return r;
    }
    r.reason = found.reason;
    const auto status = fs::status(path);
    if (!status) {
        r.openError = ENOENT;
        r.kind = TextKind::unreadable;
    } else if (status->isDirectory) {
        r.openError = EISDIR;
        r.kind = TextKind::unreadable;
    }
    r.text = versionText(path, language, shortDateText);
    if (!r.openError)
        r.kind = TextKind::date;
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

IoError openErrorOf(int err, const std::string& path)
{
    if (err == EISDIR)
        return IoError(err, "is a folder, not a file");
    return IoError::fromErrno(err, path);
}

struct ScannedRow {
    std::string name; // lower-cased, as the grid shows it
    ModuleRead module;
};

// The folder's rows as the window's scan fills them: the file list's names and order,
// the versions read ahead on a few threads. A module that could not be read is reported
// here, with the date standing in its row; the result says whether there was one.
struct Scan {
    std::vector<ScannedRow> rows;
    bool readFailed = false;
};

Scan scanFolder(const std::string& folder, const std::string& mask)
{
    static const std::uint16_t language = userLanguageId();
    const std::vector<std::string> names = listMatchingFiles(folder, mask);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names)
        paths.push_back(fs::joinPath(folder, name));
    ReadAhead<ModuleRead> ahead(paths, [](const std::string& path) { return readModule(path, language); });
    Scan scan;
    scan.rows.reserve(names.size());
    ProgressBar progress(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        ModuleRead module = ahead.next();
        if (module.readFailed || module.openError) {
            progress.finish();
            reportError(paths[k], module.openError ? openErrorOf(module.openError, paths[k])
                                                   : IoError(0, module.reason));
            scan.readFailed = true;
        }
        scan.rows.push_back({lowerAscii(names[k]), std::move(module)});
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
    const std::uint16_t language = userLanguageId();
    int status = 0;
    for (const std::string& path : arguments.operands) {
        const ModuleRead module = readModule(path, language);
        if (module.openError) {
            reportError(path, openErrorOf(module.openError, path));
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
    // Opened first, so that a target that cannot be written fails before a long scan;
    // the old file stays until the whole list is written.
    std::optional<TextFileWriter> file;
    if (arguments.output) {
        try {
            file.emplace(*arguments.output);
        } catch (const IoError& e) {
            throw VerbError(errorLine(*arguments.output, e));
        }
    }
    const Scan scan = scanOrThrow(folder, arguments.mask);

    if (file) {
        try {
            file->writeLine(arguments.description);
            for (const auto& row : scan.rows)
                file->writeLine(FormatVersionListLine(row.name, row.module.text));
            file->commit();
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
        for (const auto& row : scan.rows) {
            Json entry = Json::object();
            putText(entry, "name", row.name);
            putText(entry, "version", row.module.text);
            putModule(entry, row.module);
            rows.push_back(std::move(entry));
        }
        doc["rows"] = std::move(rows);
        out.line(doc.dump(2));
    } else if (!file) {
        std::string text = arguments.description + "\r\n";
        for (const auto& row : scan.rows)
            text += FormatVersionListLine(row.name, row.module.text) + "\r\n";
        out.write(text);
    }
    return scan.readFailed ? 2 : 0;
}

int runCompare(const Arguments& arguments, CheckedOutput& out)
{
    (void)arguments;
    (void)out;
    return 2;
}

} // namespace tandrel::cli
