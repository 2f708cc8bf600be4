// What a Windows shell leaves to the program: wildcards in the operands, and "/?".
#include "cli/cli_runner.h"
#include "core/fs.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel {
namespace {

using test::CliOutcome;
using test::runCli;

// Each test gets its own folder of four modules with different versions, so a version in the
// output tells which file it was read from.
class Wildcards : public ::testing::Test {
protected:
    void SetUp() override
    {
        // B.dll is written before a.dll, and by bytes 'B' (0x42) also sorts before 'a' (0x61).
        // Only an order that ignores case puts a.dll first, as the test below expects.
        folder_.write("B.dll", fixture::pe32(fixture::versionBlock32({2, 0, 0, 0})));
        folder_.write("a.dll", fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
        folder_.write("c.exe", fixture::pe32(fixture::versionBlock32({3, 0, 0, 0})));
        // Its 8.3 name ends in ".DLL", which the system's own matching would take.
        folder_.write("d.dllx", fixture::pe32(fixture::versionBlock32({4, 0, 0, 0})));
    }

    // Operands and expected output are both built here, so a printed path has to repeat the
    // operand's folder exactly.
    std::string in(const std::string& name) const { return folder_.path() + "\\" + name; }

    test::TempFolder folder_;
};

TEST_F(Wildcards, VersionAndDetailsTakeEveryMatchInTheFileListsOrder)
{
    // "*.dll" gives a.dll and B.dll but not d.dllx, and "c.ex?" gives c.exe, since each question
    // mark stands for one character.
    const CliOutcome r = runCli({"version", in("*.dll"), in("c.ex?")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, in("a.dll") + "\t1.0.0.0\n" + in("B.dll") + "\t2.0.0.0\n" + in("c.exe") + "\t3.0.0.0\n");

    const CliOutcome details = runCli({"details", "--json", in("?.exe")});
    EXPECT_EQ(details.status, 0) << details.err;
    EXPECT_NE(details.out.find("c.exe"), std::string::npos) << details.out;

    // As a POSIX shell leaves a pattern that matches nothing, it is a path that is not there.
    const CliOutcome none = runCli({"version", in("*.ocx"), in("a.dll")});
    // The status tells of the operand that failed, yet a.dll after it is still printed: one bad
    // operand does not end the run.
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "tandrel-cli: " + in("*.ocx") + ": File not found\n");
    EXPECT_EQ(none.out, in("a.dll") + "\t1.0.0.0\n");
}

TEST_F(Wildcards, ScanAndCompareTakeAPatternThatMatchesOne)
{
    // This folder must hold exactly two entries, the folder modules and before.csv, because the
    // message checked further down counts them.
    test::TempFolder lists;
    lists.write("modules\\a.dll", fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
    lists.write("modules\\b.dll", fixture::pe32(fixture::versionBlock32({2, 0, 0, 0})));
    // Byte for byte what scan prints for the modules folder, with the empty first line and CRLF
    // ends, so compare has nothing to report.
    const std::string list = lists.write("before.csv", std::string("\r\na.dll,1.0.0.0\r\nb.dll,2.0.0.0\r\n"));
    const std::string folderPattern = lists.path() + "\\mod?les";

    const CliOutcome scan = runCli({"scan", folderPattern});
    EXPECT_EQ(scan.status, 0) << scan.err;
    EXPECT_EQ(scan.out, "\r\na.dll,1.0.0.0\r\nb.dll,2.0.0.0\r\n");

    const CliOutcome compare = runCli({"compare", folderPattern, lists.path() + "\\bef*.csv"});
    EXPECT_EQ(compare.status, 0) << compare.err;
    EXPECT_EQ(compare.err, " No differences\n");

    // "*" takes both modules and before.csv. Unlike version, compare needs one name per operand,
    // so it refuses instead of choosing.
    const CliOutcome several = runCli({"compare", lists.path() + "\\*", list});
    EXPECT_EQ(several.status, 2);
    // Only the first line of the error text is compared; whatever follows it may change freely.
    EXPECT_EQ(several.err.substr(0, several.err.find('\n')),
              "tandrel-cli: '" + lists.path() + "\\*' matches 2 names where one is needed");

    const CliOutcome none = runCli({"scan", lists.path() + "\\*.none"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "tandrel-cli: " + lists.path() + "\\*.none: File not found\n");
}

TEST(WindowsHelp, SlashQuestionMarkPrintsTheHelp)
{
    const CliOutcome tool = runCli({"/?"});
    EXPECT_EQ(tool.status, 0);
    // Compared with the output of --help itself, so the help text can be reworded without touching
    // this test.
    EXPECT_EQ(tool.out, runCli({"--help"}).out);
    const CliOutcome verb = runCli({"scan", "/?"});
    EXPECT_EQ(verb.status, 0);
    // rfind from position 0 can only match at the very start, so this checks that the output
    // begins with the verb's own usage line.
    EXPECT_EQ(verb.out.rfind("Usage: tandrel-cli scan", 0), 0u) << verb.out;
}

} // namespace
} // namespace tandrel
