#include "date/short_date_table.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tandrel {
namespace {

const fs::LocalDate dates[] = {{1970, 1, 1},   {1999, 12, 31}, {2003, 2, 8},
                               {2023, 10, 25}, {2038, 1, 19},  {2105, 7, 4}};

std::string qtText(const std::string& locale, const fs::LocalDate& date)
{
    return QLocale(QString::fromStdString(locale))
        .toString(QDate(date.year, date.month, date.day), QLocale::ShortFormat)
        .toStdString();
}

// Every locale of the table writes a date as the Qt it was made from does, byte for byte: its
// pattern, its digits and its month names.
TEST(ShortDateTable, EveryLocaleWritesWhatQtWrites)
{
    const auto names = tableLocales();
    ASSERT_GT(names.size(), 500u);
    for (const auto name : names) {
        const std::string locale(name);
        SCOPED_TRACE(locale);
        const DateFormat* format = dateFormatOf(locale);
        ASSERT_TRUE(format);
        for (const auto& date : dates)
            EXPECT_EQ(formatDate(*format, date), qtText(locale, date)) << date.year << '-' << date.month;
    }
}

// Names as the environment gives them: a code set and a modifier, a territory Qt does not know
// for the language, an unknown language, the C locale's other names, a dash.
TEST(ShortDateTable, EnvironmentNamesFindTheLocaleQtFinds)
{
    for (const char* locale : {"de_DE.UTF-8", "de_AT", "de_XX", "xx_YY", "sr_RS@latin", "C.UTF-8", "POSIX",
                               "", "en-GB", "pt", "ar_EG.UTF-8", "zh_TW.Big5", "ja_JP.eucJP"}) {
        SCOPED_TRACE(locale);
        const DateFormat* format = dateFormatOf(locale);
        ASSERT_TRUE(format);
        for (const auto& date : dates)
            EXPECT_EQ(formatDate(*format, date), qtText(locale, date));
    }
}

TEST(ShortDateTable, TheLocaleComesFromLcAllThenLcTimeThenLang)
{
    const struct {
        const char* all;
        const char* time;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"de_DE", "fr_FR", "ja_JP", "de_DE"},
        {"", "fr_FR", "ja_JP", "fr_FR"},
        {"", "", "ja_JP", "ja_JP"},
        {"", "", "", "C"},
    };
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.all, 1);
        ::setenv("LC_TIME", c.time, 1);
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(environmentLocale(), c.expected);
    }
}

} // namespace
} // namespace tandrel
