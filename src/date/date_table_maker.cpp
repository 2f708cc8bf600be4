// tandrel-date-table FILE: writes the short date table (short_date_table.inc) from Qt's locale
// data, the same data the window's Qt shows dates with. Run by hand when Qt's data changes;
// the test beside the table checks every entry of it against the Qt it is built with.
#include <QDate>
#include <QLocale>
#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::string cString(const QString& text)
{
    std::string out = "\"";
    for (const unsigned char c : text.toStdString()) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct Format {
    QString pattern;
    char32_t zero = U'0';
    QString months; // the short month names, each followed by '\n', when the pattern names months
    bool operator<(const Format& o) const
    {
        return std::tie(pattern, zero, months) < std::tie(o.pattern, o.zero, o.months);
    }
};

Format formatOf(const QLocale& locale)
{
    Format f;
    f.pattern = locale.dateFormat(QLocale::ShortFormat);
    f.zero = locale.zeroDigit().toUcs4().value(0, U'0');
    if (f.pattern.contains(QStringLiteral("MMM"))) {
        for (int m = 1; m <= 12; ++m)
            f.months += locale.monthName(m, QLocale::ShortFormat) + QLatin1Char('\n');
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tandrel-date-table FILE\n");
        return 2;
    }
    // Each name as Qt names a locale, and each language alone: what the environment's
    // "de_DE.UTF-8" or "de" is looked up by. A name stands for the locale Qt makes of it.
    std::map<std::string, Format> byName;
    const auto all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& locale : all) {
        const QString name = locale.name();
        byName.emplace(name.toStdString(), formatOf(QLocale(name)));
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        byName.emplace(language.toStdString(), formatOf(QLocale(language)));
    }
    std::map<Format, std::size_t> formats;
    for (const auto& [name, format] : byName)
        formats.emplace(format, 0);
    std::size_t index = 0;
    for (auto& [format, i] : formats)
        i = index++;

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out,
                 "// Written by tandrel-date-table from Qt %s's locale data; not to be edited by hand.\n",
                 qVersion());
    std::fprintf(out, "// clang-format off\n");
    std::fprintf(out, "constexpr DateFormat dateFormats[] = {\n");
    for (const auto& [format, i] : formats)
        std::fprintf(out, "    {%s, 0x%X, %s},\n", cString(format.pattern).c_str(),
                     static_cast<unsigned>(format.zero),
                     format.months.isEmpty() ? "nullptr" : cString(format.months).c_str());
    std::fprintf(out, "};\n");
    std::fprintf(out, "constexpr LocaleDateFormat localeDateFormats[] = {\n");
    for (const auto& [name, format] : byName)
        std::fprintf(out, "    {\"%s\", %zu},\n", name.c_str(), formats.at(format));
    std::fprintf(out, "};\n");
    std::fprintf(out, "// clang-format on\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
