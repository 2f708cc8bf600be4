/*
 * Makes names and texts fit to print on one line by writing controls, misleading marks and invalid
 * UTF-8 as visible escapes. The escaping functions all end in appendEscapedAs, which has two
 * forms: one escapes with backslashes and doubles those in the text, the other leaves backslashes
 * alone and writes "<...>" marks for Windows paths. Text is taken one UTF-8 sequence at a time, a
 * length of 0 meaning that the front byte starts no valid one. utf8ForDisplay stands apart: it
 * only replaces invalid bytes and leaves controls as they are.
 */
#include "cli/escape.h"

#include "core/text.h"

#include <cstdint>

namespace tandrel::cli {

namespace {

// Marks that reorder the text around them, so a name can show another name, and the ones
// that show as nothing or break the line where no line ends.
bool isDeceivingMark(char32_t c)
{
    return c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

void appendHex(std::string& out, std::uint32_t value, int digits)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Starts at the highest digit, so leading zeros are kept: 0x1B in four digits gives 001B.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 15];
}

// Windows path form: "<" cannot stand in a Windows name, so its escapes cannot be read as names.
void appendMarked(std::string& out, std::string_view bytes, std::size_t length, char32_t codePoint)
{
    if (length == 0) {
        out += "<x";
        appendHex(out, static_cast<unsigned char>(bytes[0]), 2);
    } else {
        out += "<U+";
        appendHex(out, codePoint, codePoint > 0xFFFF ? 6 : 4);
    }
    out += '>';
}

// Always writes three digits, so a digit that follows in the text cannot be taken for part of the
// escape: byte 0x1B before a "7" gives \0337. A longer sequence is written byte by byte, U+202E as
// \342\200\256.
void appendOctal(std::string& out, unsigned char byte)
{
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

} // namespace

std::string escapeField(std::string_view bytes)
{
    std::string out;
    appendEscaped(out, bytes);
    return out;
}

namespace {

void appendEscapedAs(std::string& out, std::string_view bytes, bool windowsPath)
{
    // Most names and every version are printable ASCII, copied as they stand.
    std::size_t plain = 0;
    // The run must stop at the form's own escape character, '<' or the backslash, or it would be
    // copied unescaped. Bytes from 0x80 up fail the range test whether char is signed or not.
    while (plain < bytes.size() && bytes[plain] >= 0x20 && bytes[plain] < 0x7F
           && (windowsPath ? bytes[plain] != '<' : bytes[plain] != '\\'))
        ++plain;
    out.append(bytes.substr(0, plain));
    bytes.remove_prefix(plain);
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = utf8SequenceLength(bytes, codePoint);
        const bool harmful = length == 0 || codePoint < 0x20 || codePoint == 0x7F
            || (codePoint >= 0x80 && codePoint <= 0x9F) || isDeceivingMark(codePoint)
            || (windowsPath && codePoint == '<');
        if (windowsPath) {
            if (harmful)
                appendMarked(out, bytes, length, codePoint);
            else
                out.append(bytes.substr(0, length));
            // An invalid byte is dropped alone, so that reading starts afresh at the next one and
            // a valid sequence after it is kept.
            bytes.remove_prefix(length == 0 ? 1 : length);
            continue;
        }
        if (length == 0) {
            appendOctal(out, static_cast<unsigned char>(bytes[0]));
            bytes.remove_prefix(1);
            continue;
        }
        if (length == 1) {
            switch (bytes[0]) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\v': out += "\\v"; break;
            default:
                if (codePoint < 0x20 || codePoint == 0x7F)
                    appendOctal(out, static_cast<unsigned char>(bytes[0]));
                else
                    out += bytes[0];
            }
        } else if (harmful) {
            // Terminals take C1 controls as escape sequences too.
            for (std::size_t i = 0; i < length; ++i)
                appendOctal(out, static_cast<unsigned char>(bytes[i]));
        } else {
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
}

} // namespace

void appendEscaped(std::string& out, std::string_view bytes)
{
    appendEscapedAs(out, bytes, false);
}

// Gives the Windows form on every platform, while appendEscapedPath chooses the form by the system
// the program is built for.
std::string escapeWindowsPath(std::string_view path)
{
    std::string out;
    appendEscapedAs(out, path, true);
    return out;
}

void appendEscapedPath(std::string& out, std::string_view path)
{
#ifdef _WIN32
    appendEscapedAs(out, path, true);
#else
    appendEscapedAs(out, path, false);
#endif
}

std::string escapePath(std::string_view path)
{
    std::string out;
    appendEscapedPath(out, path);
    return out;
}

std::string utf8ForDisplay(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = utf8SequenceLength(bytes, codePoint);
        if (length == 0) {
            // These three bytes are U+FFFD in UTF-8. Each invalid byte gets its own, so the result
            // can grow beyond the size reserved above.
            out += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return out;
}

} // namespace tandrel::cli
