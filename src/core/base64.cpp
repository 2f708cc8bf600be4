/*
 * Turns bytes into base64 text and back, using the alphabet that ends in + and / with = as
 * padding. Both directions work on groups of three bytes and four digits, packed into the low 24
 * bits of one integer with the first byte highest. The decoder reports malformed text by returning
 * nothing instead of throwing.
 */
#include "core/base64.h"

#include <cstdint>

namespace tandrel {

std::string base64(std::string_view bytes)
{
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Without the unsigned cast, a byte of 0x80 or more could sign-extend and push v >> 18 past
    // the end of digits.
    const auto at = [&](std::size_t k) -> std::uint32_t { return static_cast<unsigned char>(bytes[k]); };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    // One or two bytes remain: the single byte "M" (0x4D) gives digits 19 and 16, hence "TQ==".
    if (i < bytes.size()) {
        std::uint32_t v = at(i) << 16;
        if (i + 1 < bytes.size())
            v |= at(i + 1) << 8;
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> decodeBase64(std::string_view text)
{
    // Empty text passes this test and decodes to an empty string, not to nothing.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t pad = 0;
        // Only the last group may be padded; an = anywhere else reaches value(), which gives -1
        // and fails the decode.
        if (last && text[i + 3] == '=')
            pad = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Padded places count as zero bits, so the bytes present keep their positions in v.
            const int d = k >= 4 - pad ? 0 : value(text[i + k]);
            if (d < 0)
                return std::nullopt;
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        out += static_cast<char>(v >> 16);
        if (pad < 2)
            out += static_cast<char>(v >> 8 & 0xFF);
        if (pad < 1)
            out += static_cast<char>(v & 0xFF);
    }
    return out;
}

} // namespace tandrel
