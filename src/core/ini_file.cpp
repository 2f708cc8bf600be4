#include "core/ini_file.h"

#include "core/error.h"
#include "core/fs.h"
#include "core/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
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

constexpr std::size_t readBlock = 1 << 18;
// What a line keeps of its text: any key name and a whole value fit in it, and a line
// longer than that costs no more memory.
constexpr std::size_t keptLine = 1 << 16;

// One line of the file: its text runs from begin to end, its line end (if any) from end to
// next. The line end is LF, CR LF, or a CR that is the file's last byte.
struct Line {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t next = 0;
    bool endsInLf = false;
};

// The file's lines in order, read in blocks: memory stays bounded whatever the file holds.
class LineStream {
public:
    explicit LineStream(const fs::ModuleFile& file)
        : file_(file), buffer_(std::make_unique<char[]>(readBlock))
    {
    }

    // False after the last line. text receives the line's first keptLine bytes.
    bool next(Line& line, std::string& text);
    // Passes over lines that hold nothing, LF or CR LF alone, far faster than next() reads
    // them; false when there was none, else the last of them in line.
    bool skipEmpty(Line& line);
    // Whether every byte the file had when it was opened has been read.
    bool readWhole() const { return offset_ + end_ == file_.size(); }

private:
    bool refill(); // false at the end

    const fs::ModuleFile& file_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t offset_ = 0; // of buffer_[0] in the file
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

bool LineStream::refill()
{
    const std::uint64_t at = offset_ + end_;
    const std::size_t got = at < file_.size() ? file_.readAt(at, buffer_.get(), readBlock) : 0;
    if (got == 0)
        return false;
    offset_ = at;
    pos_ = 0;
    end_ = got;
    return true;
}

bool LineStream::skipEmpty(Line& line)
{
    bool skipped = false;
    while (pos_ < end_ || refill()) {
        const char* bytes = buffer_.get();
        std::size_t p = pos_;
        std::size_t ending = 0;
        for (;;) {
            ending = p < end_ && bytes[p] == '\n'                          ? 1
                : p + 1 < end_ && bytes[p] == '\r' && bytes[p + 1] == '\n' ? 2
                                                                           : 0;
            if (ending == 0)
                break;
            p += ending;
            line = Line{offset_ + p - ending, offset_ + p - ending, offset_ + p, true};
            skipped = true;
        }
        pos_ = p;
        if (p < end_)
            return skipped; // a line with text, or a CR whose LF is in the next block
    }
    return skipped;
}

bool LineStream::next(Line& line, std::string& text)
{
    text.clear();
    line = Line{};
    line.begin = offset_ + pos_;
    char last = 0;
    bool any = false;
    for (;;) {
        if (pos_ == end_ && !refill())
            break;
        const char* begin = buffer_.get() + pos_;
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
        const std::size_t span = lf ? static_cast<std::size_t>(lf - begin) : end_ - pos_;
        any = true;
        if (span > 0) {
            // One byte over, so that a CR before the line end can still be told.
            if (text.size() <= keptLine)
                text.append(begin, std::min(span, keptLine + 1 - text.size()));
            last = begin[span - 1];
        }
        pos_ += span;
        if (lf) {
            ++pos_;
            line.endsInLf = true;
            break;
        }
    }
    if (!any)
        return false;
    line.next = offset_ + pos_;
    line.end = line.next - (line.endsInLf ? 1 : 0);
    if (last == '\r' && line.end > line.begin)
        --line.end;
    text.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>({text.size(), line.end - line.begin, keptLine})));
    return true;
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

// Where keys stand in the file, or where they would go. Only the first section of a name counts.
struct Section {
    std::string_view name;
    std::optional<Line> header; // the section's header line
    std::optional<Line> lastKey; // the section's last key line
};

struct Found {
    std::optional<Line> line; // the key's own line
    std::string keyName; // as the file spells it
    std::string value; // trimmed, cut to maxValueLength
};

struct Places {
    std::vector<Section> sections;
    std::vector<std::size_t> sectionOf; // for each key
    std::vector<Found> keys;
    std::optional<Line> first; // the file's first line
    std::optional<Line> last; // the last line read
    bool readWhole = false;
};

Places findKeys(const fs::ModuleFile* file, std::span<const IniKey> keys)
{
    Places places;
    for (const IniKey& key : keys) {
        std::size_t s = 0;
        while (s < places.sections.size() && !equalsIgnoringAsciiCase(places.sections[s].name, key.section))
            ++s;
        if (s == places.sections.size())
            places.sections.push_back(Section{key.section, {}, {}});
        places.sectionOf.push_back(s);
    }
    places.keys.resize(keys.size());
    if (!file) {
        places.readWhole = true;
        return places;
    }
    LineStream lines(*file);
    Line line;
    std::string text;
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t current = none; // the wanted section the lines are in
    for (;;) {
        if (places.first && lines.skipEmpty(line))
            places.last = line;
        if (!lines.next(line, text))
            break;
        if (!places.first)
            places.first = line;
        places.last = line;
        if (const auto name = headerName(text)) {
            current = none;
            for (std::size_t s = 0; s < places.sections.size(); ++s)
                if (!places.sections[s].header && equalsIgnoringAsciiCase(*name, places.sections[s].name)) {
                    places.sections[s].header = line;
                    current = s;
                    break;
                }
            continue;
        }
        if (current == none)
            continue;
        if (const auto k = keyLine(text)) {
            places.sections[current].lastKey = line;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                Found& found = places.keys[i];
                if (places.sectionOf[i] == current && !found.line
                    && equalsIgnoringAsciiCase(k->name, keys[i].key)) {
                    found.line = line;
                    found.keyName = k->name;
                    found.value = k->value.substr(0, IniFile::maxValueLength);
                }
            }
        }
    }
    places.readWhole = lines.readWhole();
    return places;
}

// Read at offsets and without a lock, as a module is: a write holds the file's exclusive
// lock while it copies from it.
// The settings file when it is a regular one; nothing when it is missing. Anything else that
// stands under its name (a folder, a FIFO, a device) counts as unreadable: err says so.
std::optional<fs::ModuleFile> openRegular(const std::string& path, int& err)
{
    auto file = fs::ModuleFile::open(path, err);
    if (file && !file->status().isRegular) {
        err = file->status().isDirectory ? folderErrorCode : EINVAL;
        return std::nullopt;
    }
    return file;
}

// Whether an open that failed with err found something other than a regular file.
bool standsForNoRegularFile(int err)
{
    return err == EINVAL || err == folderErrorCode;
}

// The line end the file already uses, taken from its first line; a new file gets the system's.
std::string_view lineEnd(const std::optional<Line>& first)
{
    return first && first->endsInLf && first->next - first->end == 2 ? "\r\n" : "\n";
}

// What a line that ends without LF needs before another line can follow it.
std::string_view completion(const Line& line, std::string_view eol)
{
    if (line.endsInLf)
        return {};
    return line.next > line.end ? std::string_view("\n") : eol; // a lone CR takes an LF
}

// Copies bytes [from, to) of file; false when the file no longer holds them.
bool copyRange(const fs::ModuleFile& file, std::uint64_t from, std::uint64_t to, fs::ReplacementFile& out)
{
    std::string buffer(std::min<std::uint64_t>(readBlock, to - from), '\0');
    while (from < to) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), to - from));
        if (file.readAt(from, buffer.data(), n) != n)
            return false;
        out.write(std::string_view(buffer.data(), n));
        from += n;
    }
    return true;
}

} // namespace

IniFile::IniFile(std::string path) : path_(fs::normalFolder(path)) {}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const
{
    int err = 0;
    const auto file = openRegular(path_, err);
    if (!file)
        return std::string(fallback);
    const IniKey wanted[] = {{section, key}};
    const Places places = findKeys(&*file, wanted);
    return places.keys[0].line ? places.keys[0].value : std::string(fallback);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int fallback) const
{
    return toInteger(readString(section, key, ""), fallback);
}

std::vector<std::optional<std::string>> IniFile::readKeys(std::span<const IniKey> keys) const
{
    int err = 0;
    const auto file = openRegular(path_, err);
    if (!file && !fs::namesNoEntry(err) && !standsForNoRegularFile(err))
        throw Error("Unable to read " + path_);
    const Places places = findKeys(file ? &*file : nullptr, keys);
    if (!places.readWhole)
        throw Error("Unable to read " + path_);
    std::vector<std::optional<std::string>> values;
    values.reserve(keys.size());
    for (const Found& found : places.keys)
        values.push_back(found.line ? std::optional(found.value) : std::nullopt);
    return values;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    const IniValue one[] = {{std::string(section), std::string(key), std::string(value)}};
    writeStrings(one);
}

namespace {

// Bytes [at, resume) of the file give way to text.
struct Edit {
    std::uint64_t at;
    std::uint64_t resume;
    std::string text;
};

// Another copy writing the same file holds it only for a moment: its write is waited for.
fs::ReplacementFile replacementOnceFree(const std::string& path)
{
    const auto giveUp = std::chrono::steady_clock::now() + IniFile::writerPatience;
    for (;;) {
        try {
            return fs::ReplacementFile(path);
        } catch (const IoError& e) {
            if (!fs::heldByAnotherWriter(e.code()) || std::chrono::steady_clock::now() >= giveUp)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

void IniFile::writeStrings(std::span<const IniValue> values)
{
    const std::string failure = "Unable to write to " + path_;
    try {
        // Locked before it is read, so that what is copied is what the lock holds: a copy that
        // wrote meanwhile has its lines kept.
        fs::ReplacementFile out = replacementOnceFree(path_);
        int err = 0;
        auto file = openRegular(path_, err);
        // Rewriting a file that could not be read would lose whatever else it holds, and
        // anything but a regular file is never written over.
        if (!file && !fs::namesNoEntry(err))
            throw Error(failure);
        std::vector<IniKey> keys;
        keys.reserve(values.size());
        for (const IniValue& v : values)
            keys.push_back(IniKey{v.section, v.key});
        const Places places = findKeys(file ? &*file : nullptr, keys);
        const auto eol = lineEnd(places.first);
        const std::uint64_t size = file ? file->size() : 0;

        std::vector<Edit> edits;
        // New keys go after their section's last key, in one piece per section.
        std::vector<std::string> added(places.sections.size());
        std::string newSections;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Found& found = places.keys[i];
            const Section& section = places.sections[places.sectionOf[i]];
            const std::string line = (found.line ? found.keyName : values[i].key) + "=" + values[i].value;
            if (found.line)
                edits.push_back(Edit{found.line->begin, found.line->end, line});
            else if (section.header)
                added[places.sectionOf[i]] += line + std::string(eol);
            else {
                if (added[places.sectionOf[i]].empty())
                    added[places.sectionOf[i]] = "[" + values[i].section + "]" + std::string(eol);
                added[places.sectionOf[i]] += line + std::string(eol);
            }
        }
        bool endsInLineEnd = !places.last || places.last->endsInLf;
        for (std::size_t s = 0; s < places.sections.size(); ++s) {
            if (added[s].empty())
                continue;
            const Section& section = places.sections[s];
            if (section.header) {
                const Line& after = section.lastKey ? *section.lastKey : *section.header;
                edits.push_back(Edit{after.next, after.next, std::string(completion(after, eol)) + added[s]});
                if (after.next == size)
                    endsInLineEnd = true;
            } else {
                newSections += added[s];
            }
        }
        if (!newSections.empty()) {
            if (!places.readWhole && file && size > 0)
                throw Error(failure);
            const std::string before =
                places.last && !endsInLineEnd ? std::string(completion(*places.last, eol)) : "";
            edits.push_back(Edit{size, size, before + newSections});
        }
        // Stable: pieces at one place keep the order they were made in.
        std::stable_sort(edits.begin(), edits.end(),
                         [](const Edit& a, const Edit& b) { return a.at < b.at; });
        std::uint64_t copied = 0;
        for (const Edit& edit : edits) {
            if (file && !copyRange(*file, copied, edit.at, out))
                throw Error(failure);
            out.write(edit.text);
            copied = edit.resume;
        }
        if (file && !copyRange(*file, copied, size, out))
            throw Error(failure);
        file.reset(); // Windows renames nothing over a file that is still open
        out.commit();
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
