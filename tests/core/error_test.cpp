#include "core/error.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace tandrel {
namespace {

struct ReportCase {
    const char* message;
    const char* shown;
};

class ReportText : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportText, AddsAFullStopAfterCharactersSortingAfterIt)
{
    EXPECT_EQ(reportText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Messages, ReportText,
                         testing::Values(ReportCase{"File not found", "File not found."},
                                         ReportCase{"I/O error 32", "I/O error 32."},
                                         ReportCase{"Done.", "Done."},
                                         ReportCase{"Stop!", "Stop!"},
                                         ReportCase{"(x)", "(x)"},
                                         ReportCase{"a-", "a-"},
                                         ReportCase{"a/", "a/."},
                                         ReportCase{"", ""}));

TEST(IoErrorMessages, MapErrnoToTheUsersMessages)
{
    const auto dir = std::filesystem::temp_directory_path();
    const std::string present = dir.string() + "/missing-file";
    const std::string absent = dir.string() + "/missing-folder/file";
    EXPECT_STREQ(IoError::fromErrno(ENOENT, present).what(), "File not found");
    EXPECT_STREQ(IoError::fromErrno(ENOENT, absent).what(), "Invalid filename");
    EXPECT_STREQ(IoError::fromErrno(ENOTDIR, present).what(), "Invalid filename");
    EXPECT_STREQ(IoError::fromErrno(EMFILE, present).what(), "Too many open files");
    EXPECT_STREQ(IoError::fromErrno(ENFILE, present).what(), "Too many open files");
    for (int err : {EACCES, EPERM, EROFS})
        EXPECT_STREQ(IoError::fromErrno(err, present).what(), "File access denied");
    const IoError busy = IoError::fromErrno(EAGAIN, present);
    EXPECT_EQ(busy.what(), "I/O error " + std::to_string(EAGAIN));
    EXPECT_EQ(busy.code(), EAGAIN);
}

TEST(Text, LowerCasingAndTrimmingTouchOnlyTheirBytes)
{
    EXPECT_EQ(lowerAscii("Setup.EXE"), "setup.exe");
    EXPECT_EQ(lowerAscii("\xC3\x89T\xC3\x89.DLL"), "\xC3\x89t\xC3\x89.dll"); // accented capitals stay
    EXPECT_EQ(trimControls(std::string("\t \x01" "a b\n\x1f ", 9)), "a b");
    EXPECT_EQ(trimControls(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(trimControls(" \t\r\n"), "");
    EXPECT_TRUE(equalsIgnoringAsciiCase("Kernel32.DLL", "kernel32.dll"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_LT(compareIgnoringAsciiCase("a.exe", "B.dll"), 0);
    using Parts = std::vector<std::string>;
    EXPECT_EQ(splitText("a||b", '|'), (Parts{"a", "", "b"}));
    EXPECT_EQ(splitText("", '|'), (Parts{""}));
    EXPECT_EQ(splitText("x|", '|'), (Parts{"x", ""}));
}

} // namespace
} // namespace tandrel
