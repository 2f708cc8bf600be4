/*
 * Converts between UTF-8 and UTF-16 by hand, so that lone surrogates pass through in both
 * directions.
 */
#include "core/wide_text.h"

#include "core/text.h"

#include <cstdint>

namespace tandrel {

std::wstring toWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const auto follows = [&](std::size_t at) { return at < text.size() && (byte(at) & 0xC0) == 0x80; };
    while (i < text.size()) {
        const unsigned char b = byte(i);
        // What stands unless a sequence below fits: one replacement character for one byte, after
        // which decoding resumes at the next byte.
        std::uint32_t c = 0xFFFD;
        std::size_t length = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b < 0xE0 && follows(i + 1)) {
            c = (b & 0x1Fu) << 6 | (byte(i + 1) & 0x3Fu);
            length = 2;
        } else if (b >= 0xE0 && b < 0xF0 && follows(i + 1) && follows(i + 2)) {
            c = (b & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
            length = 3;
            // Values below 0x800 fit in two bytes, so this form is invalid. Surrogates are let
            // through on purpose.
            if (c < 0x800)
                c = 0xFFFD;
        } else if (b >= 0xF0 && b < 0xF5 && follows(i + 1) && follows(i + 2) && follows(i + 3)) {
            c = (b & 0x07u) << 18 | (byte(i + 1) & 0x3Fu) << 12 | (byte(i + 2) & 0x3Fu) << 6
                | (byte(i + 3) & 0x3Fu);
            length = 4;
            if (c < 0x10000 || c > 0x10FFFF)
                c = 0xFFFD;
        }
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
        i += length;
    }
    return out;
}

std::string fromWide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint16_t>(text[i]);
        // A high surrogate joins with the next unit only if that is a low one. Otherwise it goes
        // on alone, and the next unit is looked at for itself.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            const std::uint32_t low = static_cast<std::uint16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace tandrel
