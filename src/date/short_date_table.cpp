// The short date as Qt writes it for the locale of the environment, from a table made from
// Qt's own locale data (short_date_table.inc, by tandrel-date-table), so that the command
// line prints the window's bytes without loading Qt.
#include "date/short_date_table.h"
#include "core/short_date.h"
#include "core/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tandrel {

namespace {

#include "date/short_date_table.inc"

void appendNumber(std::string& out, long long n, int width, char32_t zero)
{
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>(n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = count; i < width; ++i)
        appendUtf8(out, zero);
    while (count > 0)
        appendUtf8(out, zero + static_cast<char32_t>(digits[--count]));
}

std::string_view monthName(const char* months, int month)
{
    std::string_view rest(months);
    for (int m = 1; m < month; ++m)
        rest.remove_prefix(rest.find('\n') + 1);
    return rest.substr(0, rest.find('\n'));
}

} // namespace

const DateFormat* dateFormatOf(std::string_view locale)
{
    // "language[_territory][.codeset][@modifier]", as the environment names a locale; Qt
    // reads the language and territory alone, and a territory it does not know as the
    // language's own.
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::string name(locale);
    std::replace(name.begin(), name.end(), '-', '_');
    const auto find = [](std::string_view key) -> const DateFormat* {
        const auto* end = std::end(localeDateFormats);
        const auto* it =
            std::lower_bound(std::begin(localeDateFormats), end, key,
                             [](const LocaleDateFormat& e, std::string_view k) { return e.name < k; });
        return it != end && it->name == key ? &dateFormats[it->format] : nullptr;
    };
    if (const auto* format = find(name))
        return format;
    if (const auto* format = find(std::string_view(name).substr(0, name.find('_'))))
        return format;
    return find("C");
}

std::string formatDate(const DateFormat& format, const fs::LocalDate& date)
{
    // Qt's date patterns: runs of d, M and y, text in single quotes, '' for a quote.
    std::string out;
    const std::string_view pattern(format.pattern);
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            const std::size_t close = pattern.find('\'', i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out += end == i + 1 ? std::string_view("'") : pattern.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == 'd' && run <= 2)
            appendNumber(out, date.day, static_cast<int>(run), format.zero);
        else if (c == 'M' && run <= 2)
            appendNumber(out, date.month, static_cast<int>(run), format.zero);
        else if (c == 'M' && run == 3 && format.months)
            out += monthName(format.months, date.month);
        else if (c == 'y' && run == 2)
            appendNumber(out, ((date.year % 100) + 100) % 100, 2, format.zero);
        else if (c == 'y' && run == 4)
            appendNumber(out, date.year, 4, format.zero);
        else
            out += pattern.substr(i, run);
        i += run;
    }
    return out;
}

std::vector<std::string_view> tableLocales()
{
    std::vector<std::string_view> names;
    for (const auto& entry : localeDateFormats)
        names.push_back(entry.name);
    return names;
}

std::string environmentLocale()
{
    // Qt's order for dates: LC_ALL, then LC_TIME, then LANG, then C.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

std::string shortDateText(const fs::LocalDate& date)
{
    // The environment does not change while the program runs.
    static const DateFormat* const format = dateFormatOf(environmentLocale());
    return formatDate(*format, date);
}

} // namespace tandrel
