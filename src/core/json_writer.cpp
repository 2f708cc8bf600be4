/*
 * Builds JSON text piece by piece in out_, which grows until flush() empties it. Values, keys and
 * opening brackets first pass through beforeValue(), which adds the comma, line break and indent
 * their place calls for. It decides from depth_, afterKey_ and one bit per open level in filled_.
 * Callers pair each begin with its end and give one value after each key.
 */
#include "core/json_writer.h"

#include "core/base64.h"
#include "core/text.h"

#include <cassert>
#include <utility>

namespace tandrel {

JsonWriter::JsonWriter(Write write) : write_(std::move(write)) {}

JsonWriter JsonWriter::inObject(int depth)
{
    JsonWriter writer;
    writer.depth_ = depth;
    // With all bits set, the first member written starts with ",\n", so the text can follow
    // members already in an object.
    writer.filled_ = ~std::uint64_t{0};
    return writer;
}

void JsonWriter::flush()
{
    // Without a Write the text is simply dropped.
    if (write_ && !out_.empty())
        write_(out_);
    out_.clear();
}

void JsonWriter::newLine(int depth)
{
    out_ += '\n';
    out_.append(static_cast<std::size_t>(2 * depth), ' ');
}

void JsonWriter::beforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0)
        return;
    // Depth 1 uses bit 0 and depth 64 bit 63. A second member at depth 2 gets ",\n" and four
    // blanks.
    const std::uint64_t bit = std::uint64_t{1} << (depth_ - 1);
    out_ += (filled_ & bit) ? ",\n" : "\n";
    filled_ |= bit;
    out_.append(static_cast<std::size_t>(2 * depth_), ' ');
}

void JsonWriter::key(std::string_view name)
{
    assert(!afterKey_ && depth_ > 0);
    beforeValue();
    quoted(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    out_ += bracket;
    ++depth_;
    assert(depth_ <= 64);
    // An earlier container at this depth may have left its bit set, which would put a comma before
    // the first item here.
    filled_ &= ~(std::uint64_t{1} << (depth_ - 1));
}

void JsonWriter::close(char bracket)
{
    assert(depth_ > 0);
    // An empty container closes on the same line, as "{}" or "[]".
    if (filled_ & (std::uint64_t{1} << (depth_ - 1)))
        newLine(depth_ - 1);
    out_ += bracket;
    --depth_;
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::string(std::string_view bytes)
{
    beforeValue();
    quoted(bytes);
}

void JsonWriter::quoted(std::string_view bytes)
{
    out_ += '"';
    std::size_t run = 0; // bytes at the front of bytes that go out as they are
    const auto copyRun = [&](std::size_t skip) {
        out_.append(bytes.substr(0, run));
        bytes.remove_prefix(run + skip);
        run = 0;
    };
    while (run < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[run]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++run;
            continue;
        }
        if (c >= 0x80) {
            char32_t codePoint = 0;
            const std::size_t length = utf8SequenceLength(bytes.substr(run), codePoint);
            if (length != 0) {
                run += length;
                continue;
            }
            // Only one byte is dropped, so decoding starts anew at the next and each bad byte gets
            // its own replacement.
            copyRun(1);
            out_ += "\xEF\xBF\xBD";
            continue;
        }
        copyRun(1);
        switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\t': out_ += "\\t"; break;
        case '\n': out_ += "\\n"; break;
        case '\f': out_ += "\\f"; break;
        case '\r': out_ += "\\r"; break;
        default: {
            static constexpr char digits[] = "0123456789abcdef";
            out_ += "\\u00";
            out_ += digits[c >> 4];
            out_ += digits[c & 0xF];
        }
        }
    }
    copyRun(0);
    out_ += '"';
}

void JsonWriter::number(std::int64_t value)
{
    beforeValue();
    out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value)
{
    beforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::text(std::string_view name, std::string_view bytes)
{
    member(name, bytes);
    if (isValidUtf8(bytes))
        return;
    std::string base64Name(name);
    base64Name += "_base64";
    member(base64Name, base64(bytes));
}

void JsonWriter::members(std::string_view written)
{
    // The text brings its own leading comma, so it fits only after an existing member; the level's
    // bit is already set and stays so.
    assert(!afterKey_ && depth_ > 0 && (filled_ & (std::uint64_t{1} << (depth_ - 1))));
    out_.append(written);
}

} // namespace tandrel
