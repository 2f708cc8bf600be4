/*
 * Pins how the byte-wise text helpers treat case, control bytes and separators.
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
    // The explicit 9 counts the bytes of both pieces; the literal is split because \x01 would
    // otherwise take the following a as a hex digit.
    EXPECT_EQ(trimControls(std::string("\t \x01"
                                       "a b\n\x1f ",
                                       9)),
              "a b");
    EXPECT_EQ(trimControls(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(trimControls(" \t\r\n"), "");
}

TEST(Text, CaseBlindComparisonsFoldOnlyAToZ)
{
    EXPECT_TRUE(equalsIgnoringAsciiCase("Kernel32.DLL", "kernel32.dll"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
    // Folding decides here: as raw bytes, B (0x42) would sort before a (0x61).
    EXPECT_LT(compareIgnoringAsciiCase("a.exe", "B.dll"), 0);
}

TEST(Text, SplitTextKeepsEmptyParts)
{
    using Parts = std::vector<std::string>;
    EXPECT_EQ(splitText("a||b", '|'), (Parts{"a", "", "b"}));
    EXPECT_EQ(splitText("", '|'), (Parts{""}));
    EXPECT_EQ(splitText("x|", '|'), (Parts{"x", ""}));
}

} // namespace
} // namespace tandrel
