/*
 * Formats a calendar date through a default-constructed QLocale, so the application's default
 * locale decides the result.
 */
#include "platform/short_date.h"

#include <QDate>
#include <QLocale>

namespace tandrel {

std::string shortDateText(const fs::LocalDate& date)
{
    const QDate day(date.year, date.month, date.day);
    return QLocale().toString(day, QLocale::ShortFormat).toStdString();
}

} // namespace tandrel
