#include "core/short_date.h"

#include "core/wide_text.h"

#include <windows.h>

namespace tandrel {

// The user's own short date format, as the system's own tools show dates.
std::string shortDateText(const fs::LocalDate& date)
{
    SYSTEMTIME day{};
    day.wYear = static_cast<WORD>(date.year);
    day.wMonth = static_cast<WORD>(date.month);
    day.wDay = static_cast<WORD>(date.day);
    wchar_t text[80];
    const int n = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, text,
                                    static_cast<int>(std::size(text)), nullptr);
    if (n <= 1)
        return {};
    return fromWide(std::wstring_view(text, static_cast<std::size_t>(n - 1)));
}

} // namespace tandrel
