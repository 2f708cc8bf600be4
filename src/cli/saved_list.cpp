/*
 * Loads a saved list into rows, from either a JSON baseline or a CSV version list. readSavedList
 * looks at the first byte that is not blank to choose the reader, and whatever turns out not to be
 * a JSON object with a "rows" array goes to csvList. Only baseline rows can carry a kind, a hash
 * or a machine.
 */
#include "cli/saved_list.h"

#include "cli/escape.h"
#include "core/error.h"
#include "core/fs.h"
#include "core/text_file.h"
#include "core/version_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tandrel::cli {

namespace {

std::string readWhole(const std::string& path)
{
    auto file = fs::LockedInputFile::open(path);
    std::string bytes;
    char buffer[1 << 16];
    for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    file.close();
    return bytes;
}

// Whether the first byte after any blanks is "{".
bool startsLikeJson(const std::string& path)
{
    auto file = fs::LockedInputFile::open(path);
    char buffer[1 << 16];
    for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) {
        const std::string_view block(buffer, n);
        if (const auto first = block.find_first_not_of(" \t\r\n"); first != std::string_view::npos)
            return block[first] == '{';
    }
    return false;
}

// A text of the baseline: its exact bytes when the writer had to give them in base64.
std::string textOf(const nlohmann::json& row, const std::string& key)
{
    // Base64 that is missing, no string or not decodable falls through to the plain text, and a
    // missing text becomes an empty string.
    if (const auto exact = row.find(key + "_base64"); exact != row.end() && exact->is_string()) {
        if (const auto bytes = decodeBase64(exact->get<std::string>()))
            return *bytes;
    }
    const auto text = row.find(key);
    return text != row.end() && text->is_string() ? text->get<std::string>() : std::string();
}

// A missing key and a value of another type both give nullopt; an empty string still counts as
// present, also for hasHashes and hasMachines.
std::optional<std::string> optionalText(const nlohmann::json& row, const char* key)
{
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

SavedList csvList(const std::string& path)
{
    SavedList list;
    TextFileReader reader(path);
    reader.readLine(); // the description
    std::string line;
    while (!reader.atEnd()) {
        auto entry = readVersionListEntry(reader, line);
        list.rows.push_back({std::move(entry.name), std::move(entry.version), {}, {}, {}});
    }
    reader.close();
    return list;
}

} // namespace

// An unknown name gives nullopt, so its row is kept without a kind.
std::optional<ModuleText::Kind> kindNamed(const std::string& name)
{
    if (name == "version")
        return ModuleText::Kind::version;
    if (name == "date")
        return ModuleText::Kind::date;
    if (name == "unreadable")
        return ModuleText::Kind::unreadable;
    return std::nullopt;
}

bool SavedList::hasHashes() const
{
    return std::any_of(rows.begin(), rows.end(), [](const ListedModule& m) { return m.sha256.has_value(); });
}

bool SavedList::hasMachines() const
{
    return std::any_of(rows.begin(), rows.end(), [](const ListedModule& m) { return m.machine.has_value(); });
}

SavedList readSavedList(const std::string& path)
{
    // Only a JSON document is read whole: a version list is read line by line, in bounded memory.
    if (!startsLikeJson(path))
        return csvList(path);
    // The file is opened anew here, so the first byte is tested again on the very bytes that get
    // parsed.
    const std::string bytes = readWhole(path);
    const auto first = bytes.find_first_not_of(" \t\r\n");
    // A CSV list's description may begin with "{" too, but then the rest is no JSON.
    if (first != std::string::npos && bytes[first] == '{') {
        // With false as third argument a syntax error throws nothing: the result is a discarded
        // value, for which is_object() is false.
        const auto doc = nlohmann::json::parse(bytes, nullptr, false);
        // contains() has to precede doc["rows"], since operator[] on a const object requires the
        // key to exist.
        if (doc.is_object() && doc.contains("rows") && doc["rows"].is_array()) {
            SavedList list;
            list.baseline = true;
            for (const auto& row : doc["rows"]) {
                // An element that is no object is skipped, so the list may hold fewer rows than
                // the array.
                if (!row.is_object())
                    continue;
                ListedModule m;
                m.name = textOf(row, "name");
                m.version = textOf(row, "version");
                if (const auto kind = optionalText(row, "kind"))
                    m.kind = kindNamed(*kind);
                m.sha256 = optionalText(row, "sha256");
                m.machine = optionalText(row, "machine");
                list.rows.push_back(std::move(m));
            }
            return list;
        }
    }
    // Reads the file from its start again, now line by line.
    return csvList(path);
}

} // namespace tandrel::cli
