#include "core/saved_list.h"

#include "core/base64.h"
#include "core/error.h"
#include "core/fs.h"
#include "core/text_file.h"
#include "core/version_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tandrel {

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

// Reads a baseline's rows as the parser meets them, keeping of each only what compare
// reads: a baseline with details would cost kilobytes a row as a whole document. A member
// given twice counts as its last, as in a whole document.
class BaselineRows : public nlohmann::json_sax<nlohmann::json> {
public:
    // Whether the document was one object whose "rows" is an array.
    bool isBaseline() const { return topIsObject_ && rowsIsArray_; }
    std::vector<ListedModule> takeRows() { return std::move(rows_); }

    bool null() override { return value(false, nullptr); }
    bool boolean(bool) override { return value(false, nullptr); }
    bool number_integer(number_integer_t) override { return value(false, nullptr); }
    bool number_unsigned(number_unsigned_t) override { return value(false, nullptr); }
    bool number_float(number_float_t, const string_t&) override { return value(false, nullptr); }
    bool string(string_t& text) override { return value(false, &text); }
    bool binary(binary_t&) override { return value(false, nullptr); }
    bool start_object(std::size_t) override
    {
        value(true, nullptr);
        ++depth_;
        return true;
    }
    bool start_array(std::size_t) override
    {
        value(false, nullptr, true);
        ++depth_;
        return true;
    }
    bool key(string_t& name) override
    {
        key_ = std::move(name);
        return true;
    }
    bool end_object() override
    {
        if (--depth_ == 2 && inRow_) {
            inRow_ = false;
            ListedModule m;
            m.name = textOf(name_, nameBase64_);
            m.version = textOf(version_, versionBase64_);
            if (kind_)
                m.kind = kindNamed(*kind_);
            m.sha256 = std::move(sha256_);
            m.machine = std::move(machine_);
            rows_.push_back(std::move(m));
        }
        return true;
    }
    bool end_array() override
    {
        if (--depth_ == 1)
            inRows_ = false;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        return false;
    }

private:
    // A value where the parser stands: a member of the document, of a row or of neither.
    bool value(bool isObject, string_t* text, bool isArray = false)
    {
        if (depth_ == 0) {
            topIsObject_ = isObject;
        } else if (depth_ == 1 && key_ == "rows") {
            rowsIsArray_ = isArray;
            inRows_ = isArray;
            rows_.clear();
        } else if (depth_ == 2 && inRows_ && isObject) {
            inRow_ = true;
            for (auto* field :
                 {&name_, &nameBase64_, &version_, &versionBase64_, &kind_, &sha256_, &machine_})
                field->reset();
        } else if (depth_ == 3 && inRow_) {
            if (std::optional<std::string>* field = fieldNamed(key_))
                *field = text ? std::optional<std::string>(std::move(*text)) : std::nullopt;
        }
        return true;
    }

    std::optional<std::string>* fieldNamed(const std::string& name)
    {
        if (name == "name")
            return &name_;
        if (name == "name_base64")
            return &nameBase64_;
        if (name == "version")
            return &version_;
        if (name == "version_base64")
            return &versionBase64_;
        if (name == "kind")
            return &kind_;
        if (name == "sha256")
            return &sha256_;
        if (name == "machine")
            return &machine_;
        return nullptr;
    }

    // A text of the baseline: its exact bytes when the writer had to give them in base64.
    static std::string textOf(std::optional<std::string>& text, const std::optional<std::string>& base64)
    {
        if (base64) {
            if (auto bytes = decodeBase64(*base64))
                return std::move(*bytes);
        }
        return text ? std::move(*text) : std::string();
    }

    int depth_ = 0;
    std::string key_;
    bool topIsObject_ = false;
    bool rowsIsArray_ = false;
    bool inRows_ = false;
    bool inRow_ = false;
    std::optional<std::string> name_, nameBase64_, version_, versionBase64_, kind_, sha256_, machine_;
    std::vector<ListedModule> rows_;
};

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
    const std::string bytes = readWhole(path);
    const auto first = bytes.find_first_not_of(" \t\r\n");
    // A CSV list's description may begin with "{" too, but then the rest is no JSON.
    if (first != std::string::npos && bytes[first] == '{') {
        BaselineRows baseline;
        if (nlohmann::json::sax_parse(bytes, &baseline) && baseline.isBaseline()) {
            SavedList list;
            list.baseline = true;
            list.rows = baseline.takeRows();
            return list;
        }
    }
    return csvList(path);
}

} // namespace tandrel
