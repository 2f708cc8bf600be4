/*
 * Turns raw byte strings and second counts into the forms the rest of the program works with:
 * trimmed, split, compared, decoded or printed. Letter case is folded through asciiLower alone, so
 * no locale can change a result. Validation repeats the decoder for a single sequence until the
 * text is used up, and the ISO time is the calendar conversion put through snprintf. The functions
 * share no state and can be called in any order.
 */
#include "core/text.h"

#include <cstdio>

#include <algorithm>

namespace tandrel {

namespace {
bool isControlOrBlank(char c)
{
    // Where char is signed, bytes from 0x80 up would be negative without the cast and count as
    // blanks, so the ends of UTF-8 names would be trimmed away.
    return static_cast<unsigned char>(c) <= 32;
}
} // namespace

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string trimControls(std::string_view s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isControlOrBlank(s[begin]))
        ++begin;
    // When every byte is blank, begin has already met end, so this loop does not run and the
    // result is empty.
    while (end > begin && isControlOrBlank(s[end - 1]))
        --end;
    return std::string(s.substr(begin, end - begin));
}

std::vector<std::string> splitText(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        // The last part has no separator after it, and npos as the count takes the rest. An empty
        // text gives one empty part, and so does the place after a trailing separator, where begin
        // equals the size.
        parts.emplace_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos)
            return parts;
        begin = end + 1;
    }
}

int compareIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(asciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(asciiLower(b[i]));
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII on every system.
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One text is the start of the other: the shorter sorts first, "ab" before "abc".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compareIgnoringAsciiCase(a, b) == 0;
}

std::size_t utf8SequenceLength(std::string_view s, char32_t& codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Read before any size check, so s must not be empty.
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    char32_t min;
    // The lead byte gives the length and the top bits; min is the smallest code point that needs
    // that length. C0 80 decodes to 0, below 0x80, and is refused below as overlong.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC. On failure
        // codePoint may hold such a partial value, so only the returned length counts.
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = utf8SequenceLength(bytes, codePoint);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

void appendUtf8(std::string& out, std::uint32_t c)
{
    // The first byte carries the length mark and the top bits, the others six bits each: 0xE9
    // becomes C3 A9. Nothing is refused here, so c must be at most 0x10FFFF.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

UtcTime utcTimeOf(std::int64_t secondsSinceEpoch)
{
    // The proleptic Gregorian calendar from a day count, without the C library's time zone.
    std::int64_t days = secondsSinceEpoch / 86400;
    std::int64_t second = secondsSinceEpoch % 86400;
    // Division rounds toward zero, so times before 1970 need a borrow: -1 becomes second 86399 of
    // day -1, which is 23:59:59 on 1969-12-31.
    if (second < 0) {
        second += 86400;
        --days;
    }
    // Counts from 0000-03-01 instead of 1970-01-01. With years starting in March, the leap day is
    // the last of its year and shifts no month. Day 0 gives era 4, year 369 of it, day 306 of that
    // year and m 10, hence January 1, 1970.
    days += 719468;
    // An era is 400 years, always 146097 days; the subtraction makes the division round down for
    // negative days too.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t m = (5 * dayOfYear + 2) / 153;
    const std::int64_t month = m < 10 ? m + 3 : m - 9;
    // January and February belong to the year that began the March before, so they add one.
    return {.year = yearOfEra + era * 400 + (month <= 2),
            .month = month,
            .day = dayOfYear - (153 * m + 2) / 5 + 1,
            .hour = second / 3600,
            .minute = second / 60 % 60,
            .second = second % 60};
}

std::string isoUtcTime(std::int64_t secondsSinceEpoch)
{
    const UtcTime t = utcTimeOf(secondsSinceEpoch);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(t.year), static_cast<long long>(t.month),
                  static_cast<long long>(t.day), static_cast<long long>(t.hour),
                  static_cast<long long>(t.minute), static_cast<long long>(t.second));
    return text;
}

} // namespace tandrel
