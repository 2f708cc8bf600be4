/*
 * Checks the wording of errors shown to users: how a message gets its closing full stop, and how a
 * system error code becomes a message. The codes differ between Windows and POSIX, so each
 * platform has its own test for the second part. In both, a code without a wording of its own is
 * shown as a number.
 */
#include "core/error.h"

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

// The last character decides by its byte value. A slash (0x2F) sorts just after the full stop
// (0x2E) and gets one added, as letters and digits do; '!', ')' and '-' sort before it and do not.
// An empty message stays empty.
TEST_P(ReportText, AddsAFullStopAfterCharactersSortingAfterIt)
{
    EXPECT_EQ(reportText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Messages, ReportText,
                         testing::Values(ReportCase{"File not found", "File not found."},
                                         ReportCase{"I/O error 32", "I/O error 32."},
                                         ReportCase{"Done.", "Done."}, ReportCase{"Stop!", "Stop!"},
                                         ReportCase{"(x)", "(x)"}, ReportCase{"a-", "a-"},
                                         ReportCase{"a/", "a/."}, ReportCase{"", ""}));

#ifdef _WIN32
TEST(IoErrorMessages, MapTheSystemsCodesToTheUsersMessages)
{
    const struct {
        int code;
        const char* message;
    } cases[] = {{2, "File not found"},     {3, "Invalid filename"}, {4, "Too many open files"},
                 {5, "File access denied"}, {32, "I/O error 32"},    {267, "I/O error 267"},
                 {21, "I/O error 21"} /* a drive without its disk, not a folder */};
    for (const auto& c : cases) {
        const IoError e = IoError::fromErrno(c.code, "C:\\x\\y");
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(e.code(), c.code);
    }
}
#else
// ENOENT alone does not tell a missing file from a missing folder, so the path decides: if its
// parent exists the file is missing, otherwise the name is invalid.
TEST(IoErrorMessages, MapErrnoToTheUsersMessages)
{
    const auto dir = std::filesystem::temp_directory_path();
    // Neither path is created; only the temporary folder has to exist.
    const std::string present = dir.string() + "/missing-file";
    const std::string absent = dir.string() + "/missing-folder/file";
    EXPECT_STREQ(IoError::fromErrno(ENOENT, present).what(), "File not found");
    EXPECT_STREQ(IoError::fromErrno(ENOENT, absent).what(), "Invalid filename");
    EXPECT_STREQ(IoError::fromErrno(ENOTDIR, present).what(), "Invalid filename");
    EXPECT_STREQ(IoError::fromErrno(EMFILE, present).what(), "Too many open files");
    EXPECT_STREQ(IoError::fromErrno(ENFILE, present).what(), "Too many open files");
    for (int err : {EACCES, EPERM, EROFS})
        EXPECT_STREQ(IoError::fromErrno(err, present).what(), "File access denied");
    // EAGAIN has no wording of its own, so its number appears in the text, and the code stays
    // available to callers.
    const IoError busy = IoError::fromErrno(EAGAIN, present);
    EXPECT_EQ(busy.what(), "I/O error " + std::to_string(EAGAIN));
    EXPECT_EQ(busy.code(), EAGAIN);
}
#endif

} // namespace
} // namespace tandrel
