#include "cli/date_text.h"

#include "core/short_date.h"

namespace tandrel::cli {

std::string dateText(const fs::LocalDate& date)
{
    // The command line never changes its locale while it runs.
    thread_local fs::LocalDate last{};
    thread_local std::string text;
    if (text.empty() || date.year != last.year || date.month != last.month || date.day != last.day) {
        text = shortDateText(date);
        last = date;
    }
    return text;
}

} // namespace tandrel::cli
