// Byte-string helpers: Tandrel's texts are bytes as the file system and files hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// Maps only A to Z; every other byte, accented letters included, stays.
constexpr char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string lowerAscii(std::string_view s);

// A time as ISO 8601 in UTC, to the second: "2021-03-05T00:00:00Z". The same on every
// system and in every locale, unlike the date the grid shows.
std::string isoUtcTime(std::int64_t secondsSinceEpoch);
// A time in seconds since 1970 as a UTC calendar date and time of day.
struct UtcTime {
    std::int64_t year, month, day, hour, minute, second;
};
UtcTime utcTimeOf(std::int64_t secondsSinceEpoch);

// Removes leading and trailing bytes with codes 0 to 32.
std::string trimControls(std::string_view s);

// The parts between separators, empty ones included: "a||b" gives "a", "", "b".
std::vector<std::string> splitText(std::string_view text, char separator);

// Compares without regard to the letter case of A to Z only.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
int compareIgnoringAsciiCase(std::string_view a, std::string_view b);

// The length of the valid UTF-8 sequence at the start of s, with its code point; 0 when
// it is not one (no overlong forms, no surrogates, nothing past U+10FFFF).
std::size_t utf8SequenceLength(std::string_view s, char32_t& codePoint);
bool isValidUtf8(std::string_view bytes);
// Appends the code point's UTF-8 form. A lone surrogate is written in the same three-byte form,
// so that a system name holding one comes back as it was.
void appendUtf8(std::string& out, std::uint32_t codePoint);

} // namespace tandrel
