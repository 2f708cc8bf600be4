/*
 * Checks the text helpers at their edges: case folding that leaves bytes outside ASCII alone,
 * trimming, splitting, and seconds since 1970 written as UTC dates.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(Text, LowerAsciiFoldsOnlyAToZ)
{
    EXPECT_EQ(lowerAscii("Setup.EXE"), "setup.exe");
    EXPECT_EQ(lowerAscii("\xC3\x89T\xC3\x89.DLL"), "\xC3\x89t\xC3\x89.dll"); // accented capitals stay
}

TEST(Text, TrimControlsDropsBytesUpToBlankAtBothEnds)
{
    // The literal is split because \x01a would be read as one hex escape.
    EXPECT_EQ(trimControls(std::string("\t \x01"
                                       "a b\n\x1f ",
                                       9)),
              "a b");
    // The explicit length carries the NUL bytes, at which a plain C string would end.
    EXPECT_EQ(trimControls(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(trimControls(" \t\r\n"), "");
}

TEST(Text, CaseBlindComparisonsFoldOnlyAToZ)
{
    EXPECT_TRUE(equalsIgnoringAsciiCase("Kernel32.DLL", "kernel32.dll"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
    // By raw bytes B (0x42) would come before a (0x61).
    EXPECT_LT(compareIgnoringAsciiCase("a.exe", "B.dll"), 0);
}

TEST(Text, SplitTextKeepsEmptyParts)
{
    using Parts = std::vector<std::string>;
    EXPECT_EQ(splitText("a||b", '|'), (Parts{"a", "", "b"}));
    EXPECT_EQ(splitText("", '|'), (Parts{""}));
    EXPECT_EQ(splitText("x|", '|'), (Parts{"x", ""}));
}

TEST(IsoUtcTime, CalendarDatesAcrossEraAndLeapDays)
{
    // -1 must round down into the previous day, not towards zero. 2000 has a 29 February and 2100
    // has none, so the second after 2100-02-28T23:59:59Z is 1 March.
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {951'782'400, "2000-02-29T00:00:00Z"},
        {1'614'902'400 + 3'661, "2021-03-05T01:01:01Z"},
        {4'107'542'399, "2100-02-28T23:59:59Z"},
        {4'107'542'400, "2100-03-01T00:00:00Z"},
        {-11'644'473'600, "1601-01-01T00:00:00Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isoUtcTime(c.seconds), c.text) << c.seconds;
}

} // namespace
} // namespace tandrel
