#include "core/ini_file.h"

#include "core/error.h"
#include "core/fs.h"
#include "core/text.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace tandrel {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of the file: its text runs from begin to end, its line end (if any) from end to next.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

std::vector<Line> splitLines(const std::string& text)
{
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lf = text.find('\n', at);
        Line line;
        line.begin = at;
        if (lf == std::string::npos) {
            line.end = line.next = text.size();
        } else {
            line.end = lf > at && text[lf - 1] == '\r' ? lf - 1 : lf;
            line.next = lf + 1;
        }
        lines.push_back(line);
        at = line.next;
    }
    return lines;
}

// The name of a "[name]" header; nothing for any other line.
std::optional<std::string_view> headerName(std::string_view line)
{
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    return trimBlanks(line.substr(0, line.find(']')));
}

struct KeyLine {
    std::string_view name;
    std::string_view value;
};

// A "key=value" line; comments, headers and lines without "=" are none.
std::optional<KeyLine> keyLine(std::string_view line)
{
    const auto text = trimBlanks(line);
    if (text.empty() || text.front() == ';' || text.front() == '[')
        return std::nullopt;
    const auto eq = text.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    const auto name = trimBlanks(text.substr(0, eq));
    if (name.empty())
        return std::nullopt;
    return KeyLine{name, trimBlanks(text.substr(eq + 1))};
}

// Where a key stands in the text, or where it would go. Only the first section of a name counts.
struct Place {
    std::optional<std::size_t> header;  // the section's header line
    std::optional<std::size_t> lastKey; // the section's last key line
    std::optional<std::size_t> key;     // the key's own line
};

Place findKey(std::string_view text, const std::vector<Line>& lines, std::string_view section,
              std::string_view key)
{
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        if (const auto name = headerName(line)) {
            if (place.header)
                break;
            if (equalsIgnoringAsciiCase(*name, section))
                place.header = i;
            continue;
        }
        if (!place.header)
            continue;
        if (const auto k = keyLine(line)) {
            place.lastKey = i;
            if (!place.key && equalsIgnoringAsciiCase(k->name, key))
                place.key = i;
        }
    }
    return place;
}

// The file's bytes; nothing when it cannot be read, empty when it does not exist.
std::optional<std::string> load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fs::status(path) ? std::nullopt : std::optional<std::string>(std::string());
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return text;
}

// The line end the file already uses, taken from its first line; a new file gets the system's.
std::string_view lineEnd(std::string_view text)
{
    const auto lf = text.find('\n');
    return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

} // namespace

IniFile::IniFile(std::string path) : path_(fs::normalFolder(path)) {}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const
{
    const auto text = load(path_);
    if (!text)
        return std::string(fallback);
    const auto lines = splitLines(*text);
    const auto place = findKey(*text, lines, section, key);
    if (!place.key)
        return std::string(fallback);
    const Line& line = lines[*place.key];
    const auto value =
        keyLine(std::string_view(*text).substr(line.begin, line.end - line.begin))->value;
    return std::string(value.substr(0, maxValueLength));
}

int IniFile::readInteger(std::string_view section, std::string_view key, int fallback) const
{
    return toInteger(readString(section, key, ""), fallback);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string failure = "Unable to write to " + path_;
    auto text = load(path_);
    // Rewriting a file that could not be read would lose whatever else it holds.
    if (!text)
        throw Error(failure);
    const auto eol = lineEnd(*text);
    const auto lines = splitLines(*text);
    const auto place = findKey(*text, lines, section, key);

    if (place.key) {
        const Line& line = lines[*place.key];
        const auto name =
            keyLine(std::string_view(*text).substr(line.begin, line.end - line.begin))->name;
        std::string replacement = std::string(name) + "=" + std::string(value);
        text->replace(line.begin, line.end - line.begin, replacement);
    } else {
        std::string added;
        std::size_t at = text->size();
        if (place.header) {
            const Line& after = lines[place.lastKey ? *place.lastKey : *place.header];
            at = after.next;
            if (after.end == after.next)
                added += eol;
        } else {
            if (!text->empty() && text->back() != '\n')
                added += eol;
            added += "[" + std::string(section) + "]" + std::string(eol);
        }
        added += std::string(key) + "=" + std::string(value) + std::string(eol);
        text->insert(at, added);
    }

    try {
        fs::replaceFile(path_, *text);
    } catch (const IoError&) {
        throw Error(failure);
    }
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value)
{
    writeString(section, key, std::to_string(value));
}

int IniFile::toInteger(std::string_view text, int fallback)
{
    std::string s(text);
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.replace(0, 2, "$");
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    if (i == s.size())
        return fallback;

    if (s[i] == '$') {
        if (++i == s.size())
            return fallback;
        std::uint32_t pattern = 0;
        int significant = 0;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return fallback;
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > 8)
                return fallback;
            pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
        }
        return static_cast<std::int32_t>(pattern);
    }

    const bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-')
        ++i;
    if (i == s.size())
        return fallback;
    std::int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return fallback;
        magnitude = magnitude * 10 + (s[i] - '0');
        if (magnitude > 2147483648LL)
            return fallback;
    }
    const std::int64_t v = negative ? -magnitude : magnitude;
    if (v > 2147483647LL)
        return fallback;
    return static_cast<int>(v);
}

bool IniFile::canHold(std::string_view value)
{
    return value.find_first_of("\r\n") == std::string_view::npos && trimBlanks(value).size() == value.size();
}

} // namespace tandrel
