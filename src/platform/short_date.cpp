#include "platform/short_date.h"

#include "core/version_text.h"

#include <QDate>
#include <QLocale>

#include <cstdlib>

namespace tandrel {

// The scan's reading threads call this at once: each call takes a QLocale of its own
// (QLocale is reentrant, and Qt guards the system locale's shared data with its own locks).
std::string shortDateText(const fs::LocalDate& date)
{
    const QDate day(date.year, date.month, date.day);
    return QLocale().toString(day, QLocale::ShortFormat).toStdString();
}

std::uint16_t userLanguageId()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return languageIdForLocale(value);
    }
    return languageIdForLocale("C");
}

} // namespace tandrel
