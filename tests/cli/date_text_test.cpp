#include "cli/date_text.h"
#include "core/short_date.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace tandrel {
namespace {

// Each date made once for a run of it, and never another date's text for it: on this
// thread and on another, whose last date differs.
TEST(DateText, EachDateHasItsOwnTextWhateverCameBefore)
{
    const fs::LocalDate dates[] = {{2021, 3, 5}, {2021, 3, 5}, {2021, 3, 6},
                                   {2021, 4, 6}, {2022, 4, 6}, {2021, 3, 5}};
    for (const auto& date : dates)
        EXPECT_EQ(cli::dateText(date), shortDateText(date))
            << date.year << '-' << date.month << '-' << date.day;
    std::string other;
    std::thread([&] { other = cli::dateText({1999, 12, 31}); }).join();
    EXPECT_EQ(other, shortDateText({1999, 12, 31}));
    EXPECT_EQ(cli::dateText({2021, 3, 5}), shortDateText({2021, 3, 5}));
    EXPECT_NE(shortDateText({2021, 3, 5}), shortDateText({2021, 3, 6}));
}

} // namespace
} // namespace tandrel
