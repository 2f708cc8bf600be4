#include "core/saved_list.h"

#include "core/base64.h"
#include "core/error.h"
#include "core/fs.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/version_list.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <utility>

namespace tandrel {

namespace {

enum class Encoding { utf8, utf16le, utf16be };

constexpr std::size_t blockSize = 1 << 16;
// No text a baseline carries comes near this, even escaped: the parser holds a whole
// text before it hands it on, so this bounds what one text may cost.
constexpr std::size_t longestText = 1 << 20;

class NotABaseline : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the file begins with: its encoding, the byte order mark's length, and whether the
// first byte after it and any blanks opens a JSON object.
struct Opening {
    Encoding encoding = Encoding::utf8;
    std::size_t mark = 0;
    bool json = false;
};

// Whether the block, the file's first, is a version list whose description only looks
// like JSON: a first line short enough to be a description, whole JSON on its own, ended as
// a list's lines end and followed by more text. A baseline's object never ends its first
// line with more after it.
bool csvDescription(std::string_view block, std::size_t start)
{
    const std::size_t end = block.find_first_of("\r\n", start);
    if (end == std::string_view::npos || block[end] != '\r' || end - start > 4 * maxDescriptionLength)
        return false;
    if (block.find_first_not_of(" \t\r\n", end) == std::string_view::npos)
        return false;
    return nlohmann::json::accept(block.substr(start, end - start));
}

Opening openingOf(const std::string& path)
{
    auto file = fs::LockedInputFile::open(path);
    auto buffer = std::make_unique<unsigned char[]>(blockSize);
    Opening opening;
    bool first = true;
    for (std::size_t n; (n = file.read(buffer.get(), blockSize)) > 0; first = false) {
        std::size_t i = 0;
        if (first) {
            if (n >= 3 && buffer[0] == 0xEF && buffer[1] == 0xBB && buffer[2] == 0xBF)
                opening.mark = 3;
            else if (n >= 2 && buffer[0] == 0xFF && buffer[1] == 0xFE)
                opening = {Encoding::utf16le, 2, false};
            else if (n >= 2 && buffer[0] == 0xFE && buffer[1] == 0xFF)
                opening = {Encoding::utf16be, 2, false};
            i = opening.mark;
        }
        const std::size_t step = opening.encoding == Encoding::utf8 ? 1 : 2;
        for (; i + step <= n; i += step) {
            // The low byte of a UTF-16 unit; a blank's high byte is zero.
            const std::size_t low = opening.encoding == Encoding::utf16be ? i + 1 : i;
            const std::size_t high = opening.encoding == Encoding::utf16be ? i : i + 1;
            if (step == 2 && buffer[high] != 0)
                return opening;
            const unsigned char c = buffer[low];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            opening.json =
                c == '{' && !(first && csvDescription({reinterpret_cast<const char*>(buffer.get()), n}, i));
            return opening;
        }
        // A block of odd length ends inside a UTF-16 unit only at the end of the file.
    }
    return opening;
}

// The file's text as UTF-8 for the parser, whatever its encoding, counting the file's
// bytes it has handed on so that a fault can be placed; a text longer than longestText
// ends the read.
class BaselineBuffer : public std::streambuf {
public:
    BaselineBuffer(const std::string& path, const Opening& opening)
        : file_(fs::LockedInputFile::open(path)), encoding_(opening.encoding), in_(new char[blockSize]),
          out_(new char[blockSize * 2])
    {
        skip(opening.mark);
    }

    // The file's bytes up to and including the last one the parser has read.
    std::uint64_t position() const
    {
        if (encoding_ == Encoding::utf8)
            return consumed_ - static_cast<std::uint64_t>(egptr() - gptr());
        return unitEnd_;
    }
    // Throws when the file changed while it was read: it would give half a baseline.
    void close()
    {
        if (file_.changedSinceOpen())
            throw IoError(EIO, "The file changed while it was read");
        file_.close();
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        const std::size_t n = encoding_ == Encoding::utf8 ? fillUtf8() : fillUtf16();
        if (n == 0)
            return traits_type::eof();
        setg(out_.get(), out_.get(), out_.get() + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    void skip(std::size_t n)
    {
        char mark[3];
        std::size_t got = 0;
        while (got < n) {
            const std::size_t k = file_.read(mark, n - got);
            if (k == 0)
                break;
            got += k;
        }
        consumed_ = got;
        unitEnd_ = got;
    }

    std::size_t fillUtf8()
    {
        const std::size_t n = file_.read(out_.get(), blockSize);
        consumed_ += n;
        watch(out_.get(), n);
        return n;
    }

    // One character at a time, so that a fault is placed on its own bytes.
    std::size_t fillUtf16()
    {
        const auto unit = [this]() -> std::optional<std::uint16_t> {
            unsigned char pair[2];
            std::size_t got = 0;
            while (got < 2) {
                if (inPos_ == inEnd_) {
                    inEnd_ = file_.read(in_.get(), blockSize);
                    inPos_ = 0;
                    if (inEnd_ == 0)
                        break;
                }
                pair[got++] = static_cast<unsigned char>(in_[inPos_++]);
            }
            unitEnd_ += got;
            if (got == 0)
                return std::nullopt;
            if (got == 1)
                throw NotABaseline("UTF-16 text cut short at byte " + std::to_string(unitEnd_));
            return encoding_ == Encoding::utf16le ? static_cast<std::uint16_t>(pair[0] | pair[1] << 8)
                                                  : static_cast<std::uint16_t>(pair[0] << 8 | pair[1]);
        };
        const auto first = unit();
        if (!first)
            return 0;
        char32_t c = *first;
        if (c >= 0xD800 && c <= 0xDBFF) {
            const auto second = unit();
            if (!second || *second < 0xDC00 || *second > 0xDFFF)
                throw NotABaseline("invalid UTF-16 at byte " + std::to_string(unitEnd_));
            c = 0x10000 + ((c - 0xD800) << 10) + (*second - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            throw NotABaseline("invalid UTF-16 at byte " + std::to_string(unitEnd_));
        }
        std::string bytes;
        appendUtf8(bytes, c);
        std::copy(bytes.begin(), bytes.end(), out_.get());
        watch(out_.get(), bytes.size());
        return bytes.size();
    }

    // Follows the texts as the parser will see them, to refuse one too long to hold.
    void watch(const char* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = p[i];
            // The parser would take it for the end and not see what follows.
            if (c == '\0')
                throw NotABaseline("a NUL byte at byte " + std::to_string(placeOf(n, i)));
            if (!inText_) {
                inText_ = c == '"';
                textLength_ = 0;
                continue;
            }
            if (++textLength_ > longestText)
                throw NotABaseline("a text longer than " + std::to_string(longestText) + " bytes, at byte "
                                   + std::to_string(placeOf(n, i)));
            if (escaped_)
                escaped_ = false;
            else if (c == '\\')
                escaped_ = true;
            else if (c == '"')
                inText_ = false;
        }
    }

    // Byte i of the n just decoded, counted from 1 as the parser counts.
    std::uint64_t placeOf(std::size_t n, std::size_t i) const
    {
        return encoding_ == Encoding::utf8 ? consumed_ - n + i + 1 : unitEnd_;
    }

    fs::LockedInputFile file_;
    Encoding encoding_;
    std::unique_ptr<char[]> in_;
    std::unique_ptr<char[]> out_;
    std::size_t inPos_ = 0;
    std::size_t inEnd_ = 0;
    std::uint64_t consumed_ = 0; // UTF-8: the file's bytes read into out_
    std::uint64_t unitEnd_ = 0; // UTF-16: the file's bytes decoded
    bool inText_ = false;
    bool escaped_ = false;
    std::size_t textLength_ = 0;
};

// A name as the CSV reader keeps one: longer than the longest path it is no module's, and
// stands cut, with a "/" that no file name holds.
void boundName(std::string& name)
{
    const std::size_t longest = fs::longestPath();
    if (name.size() > longest) {
        name.resize(longest);
        name += '/';
    }
}

// Hands on a baseline's rows as the parser meets them, keeping of each only what compare
// reads: a baseline with details would cost kilobytes a row as a whole document. A member
// of a row given twice counts as its last, as in a whole document.
class BaselineRows : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit BaselineRows(const ListedRow& row) : row_(row) {}

    // Why the document is no baseline, once the parse is over; empty when it is one.
    bool stopped() const { return stopped_; }
    // Set for a baseline this program is too old to read.
    const std::string& newer() const { return newer_; }
    std::string fault() const
    {
        if (!fault_.empty())
            return fault_;
        if (!topIsObject_)
            return "not a JSON object";
        if (!rowsIsArray_)
            return rowsSeen_ ? "its \"rows\" is not an array" : "no \"rows\" array";
        return {};
    }
    SavedListHead head() const { return {true, description_, mask_, recursive_}; }
    // Set where a callback refuses a value, which the parser does not place.
    std::function<std::uint64_t()> where;

    bool null() override { return value(false, nullptr); }
    bool boolean(bool b) override
    {
        if (depth_ == 1 && key_ == "recursive")
            recursive_ = b;
        return value(false, nullptr);
    }
    bool number_integer(number_integer_t) override { return value(false, nullptr); }
    bool number_unsigned(number_unsigned_t number) override
    {
        // Read before any row: a newer writer's rows may mean what this reader cannot tell.
        if (depth_ == 1 && key_ == "format") {
            formatSeen_ = true;
            if (number > static_cast<number_unsigned_t>(baselineFormat)) {
                newer_ = "a baseline of format " + std::to_string(number)
                    + ", newer than this program reads (" + std::to_string(baselineFormat) + ")";
                return false;
            }
        }
        return value(false, nullptr);
    }
    bool number_float(number_float_t number, const string_t&) override
    {
        // The parser takes 1e999999 for infinity, which no JSON number is.
        if (!std::isfinite(number))
            return refuse("number out of range");
        return value(false, nullptr);
    }
    bool string(string_t& text) override { return value(false, &text); }
    bool binary(binary_t&) override { return value(false, nullptr); }
    bool start_object(std::size_t) override
    {
        value(true, nullptr);
        ++depth_;
        return fault_.empty();
    }
    bool start_array(std::size_t) override
    {
        value(false, nullptr, true);
        ++depth_;
        return fault_.empty();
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
            std::string name = textOf(name_, nameBase64_);
            std::string version = textOf(version_, versionBase64_);
            boundName(name);
            if (version.size() > maxListedVersionLength)
                version.resize(maxListedVersionLength);
            RowFacts facts;
            if (kind_)
                facts.kind = kindNamed(*kind_);
            facts.sha256 = sha256_.value_or(std::string());
            facts.machine = machine_.value_or(std::string());
            facts.modified = modified_.value_or(std::string());
            if (!row_(name, version, &facts)) {
                stopped_ = true;
                return false;
            }
        }
        return true;
    }
    bool end_array() override
    {
        if (--depth_ == 1)
            inRows_ = false;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override
    {
        if (fault_.empty())
            fault_ = "parse error at byte " + std::to_string(where && !countsItself ? where() : position)
                + ": " + reasonOf(e.what());
        return false;
    }
    // Whether the parser's own count is the file's: not when the file is UTF-16.
    bool countsItself = true;

private:
    // The parser's words without its own prefix, its place and the raw bytes it last read.
    static std::string reasonOf(std::string what)
    {
        if (what.starts_with('['))
            what.erase(0, what.find("] ") + 2);
        if (what.starts_with("parse error"))
            what.erase(0, what.find(": ") + 2);
        if (const auto last = what.find("; last read"); last != std::string::npos)
            what.erase(last);
        return what;
    }

    bool refuse(const std::string& why)
    {
        if (fault_.empty())
            fault_ = why + " at byte " + std::to_string(where ? where() : 0);
        return false;
    }

    // A value where the parser stands: a member of the document, of a row or of neither.
    bool value(bool isObject, string_t* text, bool isArray = false)
    {
        if (depth_ == 0) {
            topIsObject_ = isObject;
        } else if (depth_ == 1 && key_ == "rows") {
            // The rows already handed on cannot be taken back for a later "rows".
            if (rowsSeen_)
                return refuse("a second \"rows\"");
            rowsSeen_ = true;
            rowsIsArray_ = isArray;
            inRows_ = isArray;
        } else if (depth_ == 1 && key_ == "description" && text) {
            description_ = std::move(*text);
        } else if (depth_ == 1 && key_ == "mask" && text) {
            mask_ = std::move(*text);
        } else if (depth_ == 1 && key_ == "format" && !formatSeen_) {
            return refuse("a \"format\" that is no whole number");
        } else if (depth_ == 2 && inRows_ && isObject) {
            inRow_ = true;
            for (auto* field :
                 {&name_, &nameBase64_, &version_, &versionBase64_, &kind_, &sha256_, &machine_, &modified_})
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
        if (name == "modified")
            return &modified_;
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

    const ListedRow& row_;
    int depth_ = 0;
    std::string key_;
    std::string fault_;
    std::string description_;
    std::optional<std::string> mask_;
    std::optional<bool> recursive_;
    bool formatSeen_ = false;
    std::string newer_;
    bool topIsObject_ = false;
    bool rowsSeen_ = false;
    bool rowsIsArray_ = false;
    bool inRows_ = false;
    bool inRow_ = false;
    bool stopped_ = false;
    std::optional<std::string> name_, nameBase64_, version_, versionBase64_, kind_, sha256_, machine_,
        modified_;
};

SavedListHead baseline(const std::string& path, const Opening& opening, const ListedRow& row)
{
    // The parser skips a UTF-8 byte order mark itself, counting it.
    BaselineBuffer buffer(path, {opening.encoding, opening.encoding == Encoding::utf8 ? 0 : opening.mark});
    std::istream in(&buffer);
    BaselineRows rows(row);
    rows.where = [&] { return buffer.position(); };
    rows.countsItself = opening.encoding == Encoding::utf8;
    try {
        nlohmann::json::sax_parse(in, &rows);
    } catch (const NotABaseline& e) {
        throw IoError(0, std::string("not a valid baseline (") + e.what() + ")");
    }
    if (!rows.newer().empty())
        throw IoError(0, rows.newer());
    if (rows.stopped())
        return rows.head();
    if (const std::string fault = rows.fault(); !fault.empty())
        throw IoError(0, "not a valid baseline (" + fault + ")");
    buffer.close();
    return rows.head();
}

SavedListHead csvList(const std::string& path, const Opening& opening, const ListedRow& row)
{
    // The window's reader is 8-bit: UTF-16 would read as one garbled entry a line.
    if (opening.encoding != Encoding::utf8)
        throw IoError(0, "a version list in UTF-16, which a version list cannot be; save it as UTF-8");
    SavedListHead head;
    TextFileReader reader(path);
    reader.readLine(head.description, 4 * maxDescriptionLength);
    head.description.erase(0, opening.mark);
    std::string line;
    while (!reader.atEnd()) {
        auto entry = readVersionListEntry(reader, line);
        if (!row(entry.name, entry.version, nullptr))
            return head;
    }
    reader.close();
    return head;
}

} // namespace

SavedListHead readSavedList(const std::string& path, const ListedRow& row)
{
    const Opening opening = openingOf(path);
    return opening.json ? baseline(path, opening, row) : csvList(path, opening, row);
}

std::string savedListDescription(const std::string& path, std::size_t keep)
{
    if (openingOf(path).json) {
        try {
            std::string description =
                readSavedList(path, [](std::string&, std::string&, RowFacts*) { return false; }).description;
            if (description.size() > keep)
                description.resize(keep);
            return description;
        } catch (const IoError& e) {
            // What the file itself says is wrong (its code is none of the system's) is said
            // once it is loaded; until then it shows as any other file.
            if (e.code() != 0)
                throw;
        }
    }
    return ReadFirstLine(path, keep);
}

} // namespace tandrel
