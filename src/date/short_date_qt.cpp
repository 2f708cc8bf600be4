#include "core/short_date.h"

#include <QDate>
#include <QLocale>

namespace tandrel {

// The scan's reading threads call this at once: each call takes a QLocale of its own
// (QLocale is reentrant, and Qt guards the system locale's shared data with its own locks).
std::string shortDateText(const fs::LocalDate& date)
{
    const QDate day(date.year, date.month, date.day);
    return QLocale().toString(day, QLocale::ShortFormat).toStdString();
}

} // namespace tandrel
