// The short date formats of every locale Qt knows, as a table (see short_date_table.cpp).
#pragma once

#include "core/fs.h"

#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

struct DateFormat {
    const char* pattern; // Qt's date pattern, UTF-8
    char32_t zero; // the locale's digit zero
    const char* months; // the short month names, each ended by '\n'; null when the pattern has none
};

struct LocaleDateFormat {
    std::string_view name; // as Qt names a locale ("de_DE"), or a language alone ("de")
    unsigned format; // in dateFormats
};

// The format of a locale named as the environment names one ("de_DE.UTF-8", "de", "C").
const DateFormat* dateFormatOf(std::string_view locale);
std::string formatDate(const DateFormat& format, const fs::LocalDate& date);
// Every name in the table.
std::vector<std::string_view> tableLocales();
// The locale name Qt takes its dates from: LC_ALL, LC_TIME or LANG, else "C".
std::string environmentLocale();

} // namespace tandrel
