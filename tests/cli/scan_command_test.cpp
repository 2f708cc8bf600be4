/*
 * Runs the command-line program on small folders of built modules and checks its exit status, both
 * output streams and the files it leaves. The fixture gives one folder to scan and a second for
 * output, so that a written list is not itself scanned and stray files are easy to count. The scan
 * tests go from plain lists through errors to JSON, and the planted-name test then feeds a written
 * list back into compare. The last two tests need no folder and check usage errors and help across
 * the verbs.
 */
#include "cli_runner.h"
#include "core/fs.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

namespace tandrel {
namespace {

using test::CliOutcome;
using test::runCli;
using test::shown;

// The time is exactly midnight UTC, so a process in a zone behind UTC would see 4 March. The
// conversion is needed because the file clock may count from another epoch than the system clock.
void setDate(const std::string& path)
{
    using namespace std::chrono;
    std::filesystem::last_write_time(path,
                                     file_clock::from_sys(sys_seconds(seconds(1'614'902'400)))); // 2021-03-05
}

// A folder with what the window's file list leaves out (a hidden file, a folder named like
// a module, a file of another type) and names whose case decides the order.
class ScanCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.write("Setup.EXE", fixture::pe32(fixture::versionBlock32({4, 0, 1500, 1})));
        folder_.write("vmm.vxd", fixture::le(fixture::versionBlock16({4, 0, 0, 950})));
        folder_.write("b.DLL", fixture::ne(fixture::versionBlock16({3, 10, 0, 103})));
        setDate(folder_.write("A.dll", std::string("no version\n")));
        test::hidden(folder_.write(".hidden.dll", fixture::pe32(fixture::versionBlock32({9, 9, 9, 9}))));
        folder_.write("notes.txt", std::string("x"));
        // The name fits the *.dll pattern, so it takes a check of what the entry is, not of its
        // name, to keep it out.
        folder_.makeFolder("folder.dll");
    }

    // Names come out in lower case and sorted without regard to case. By raw bytes the order would
    // be A.dll, Setup.EXE, b.DLL, vmm.vxd, since capitals come before small letters. A.dll has no
    // version, so the date of its file stands in that column.
    const std::string listBody = "a.dll," + test::fileDate("3/5/21")
        + "\r\nb.dll,3.10.0.103\r\nsetup.exe,4.0.1500.1\r\nvmm.vxd,4.0.0.950\r\n";
    test::TempFolder folder_;
    // gtest builds a fresh fixture for each test, so a count of the entries in here sees just what
    // that test made.
    test::TempFolder out_;
};

TEST_F(ScanCommand, WritesTheListAsSaveDoesToStandardOutputOrAFile)
{
    const CliOutcome printed =
        runCli({"scan", "-d", "before the update", folder_.path()}, test::inLocale("en_US.UTF-8"));
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, "before the update\r\n" + listBody);
    EXPECT_EQ(printed.err, "");

    // The target exists beforehand, so this run also covers replacing a file: remains of the old
    // text would break the comparison with the printed list below.
    const std::string target = out_.write("list.csv", std::string("old contents"));
    const CliOutcome saved = runCli({"scan", "--description=before the update", "-o", target, folder_.path()},
                                    test::inLocale("en_US.UTF-8"));
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(out_.read("list.csv"), printed.out);
}

TEST_F(ScanCommand, DefaultsToTheCurrentFolderAndTakesAMask)
{
    test::ProcessOptions inFolder = test::inLocale();
    inFolder.folder = folder_.path();
    // The mask spells its first pattern in capitals and puts it before *.exe, yet setup.exe leads
    // the output: matching ignores case, and the order is that of the names, not of the patterns.
    const CliOutcome r = runCli({"scan", "--mask", "*.VXD;*.exe"}, inFolder);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\r\nsetup.exe,4.0.1500.1\r\nvmm.vxd,4.0.0.950\r\n");

    // With no match the list is still written, as an empty description line and no rows.
    const CliOutcome none = runCli({"scan", "-m", "*.ocx", folder_.path()});
    EXPECT_EQ(none.out, "\r\n");
}

TEST_F(ScanCommand, NamesKeepTheirBytesInTheList)
{
    if (test::onWindows)
        GTEST_SKIP() << "a Windows name holds no line break and no byte that is not UTF-16";
    test::TempFolder odd;
    // A lone line feed can be part of the name because rows end in CR LF, and E9 before a dot is
    // not valid UTF-8. Both bytes must come through untouched while the ASCII letters are lowered.
    odd.write("Line\nBreak\xE9.DLL", fixture::pe32(fixture::versionBlock32({1, 2, 3, 4})));
    const CliOutcome r = runCli({"scan", odd.path()});
    EXPECT_EQ(r.out, "\r\nline\nbreak\xE9.dll,1.2.3.4\r\n");
}

TEST_F(ScanCommand, ErrorsLeaveTheTargetAsItWas)
{
    const std::string target = out_.write("list.csv", std::string("old contents"));
    const std::string missing = fs::joinPath(folder_.path(), "gone");
    const CliOutcome noFolder = runCli({"scan", "-o", target, missing});
    EXPECT_EQ(noFolder.status, 2);
    // Windows itself calls a missing folder a missing path, whatever its parent.
    EXPECT_EQ(noFolder.err,
              "tandrel-cli: " + shown(missing)
                  + (test::onWindows ? ": Invalid filename\n" : ": File not found\n"));
    EXPECT_EQ(out_.read("list.csv"), "old contents");

    // Two folder levels are missing above the target. The tool has to fail without creating them,
    // which the check on "no" below confirms.
    const std::string nowhere =
        fs::joinPath(fs::joinPath(fs::joinPath(out_.path(), "no"), "such"), "list.csv");
    const CliOutcome noTarget = runCli({"scan", "-o", nowhere, folder_.path()});
    EXPECT_EQ(noTarget.status, 2);
    EXPECT_EQ(noTarget.err, "tandrel-cli: " + shown(nowhere) + ": Invalid filename\n");
    EXPECT_FALSE(std::filesystem::exists(out_.path() + "/no"));
    // The one entry allowed is list.csv, written at the top of the test.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.path()), {}), 1); // no temporary left
}

TEST_F(ScanCommand, JsonSaysWhatEachTextIsAndKeepsEveryByte)
{
    // A Windows name is UTF-16, which always makes text: there the name stays as it is.
    const std::string odd = test::onWindows ? "caf\xC3\xA9.dll" : "caf\xE9.dll";
    // The extra module sorts between b.dll and setup.exe, so it becomes rows[2] of five and
    // setup.exe moves to rows[3].
    folder_.write(odd, fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
    const CliOutcome r = runCli({"scan", "--json", "-d", "d", folder_.path()}, test::inLocale("en_US.UTF-8"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["folder"], folder_.path());
    EXPECT_EQ(doc["mask"], "*.exe;*.dll;*.drv;*.ocx;*.vxd");
    EXPECT_EQ(doc["description"], "d");
    const auto& rows = doc["rows"];
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]["name"], "a.dll");
    EXPECT_EQ(rows[0]["version"], test::fileDate("3/5/21"));
    EXPECT_EQ(rows[0]["kind"], "date");
    EXPECT_FALSE(rows[0]["reason"].get<std::string>().empty());
    if (test::onWindows) {
        EXPECT_EQ(rows[2]["name"], odd);
        EXPECT_FALSE(rows[2].contains("name_base64"));
    } else {
        // JSON text must be valid Unicode, so the byte E9 shows as U+FFFD, which is EF BF BD in
        // UTF-8. That loses the byte, and name_base64 carries the real name beside it.
        EXPECT_EQ(rows[2]["name"], "caf\xEF\xBF\xBD.dll");
        EXPECT_EQ(rows[2]["name_base64"], "Y2Fm6S5kbGw="); // "caf\xE9.dll"
    }
    EXPECT_EQ(rows[3]["name"], "setup.exe");
    EXPECT_EQ(rows[3]["kind"], "version");
    EXPECT_FALSE(rows[3].contains("reason"));
    EXPECT_FALSE(rows[3].contains("name_base64"));
}

// Planted names cannot hide the change of the real module from the next compare.
TEST(ScanPlantedNames, NoNameForgesAnotherRowAndEachIsReported)
{
    if (test::onWindows)
        GTEST_SKIP() << "a Windows name holds no line break or control character";
    test::TempFolder folder;
    test::TempFolder out;
    folder.write("kernel.dll", fixture::pe32(fixture::versionBlock32({4, 0, 1000, 1})));
    const auto planted = fixture::pe32(fixture::versionBlock32({4, 0, 1500, 1}));
    // Written raw, the carriage returns would put kernel.dll,4.0.1500.1 on a line of its own: a
    // false baseline row with the very version the real module gets later.
    folder.write("zz\rkernel.dll,4.0.1500.1\r.dll", planted);
    folder.write("zz\x1a.dll", planted);
    folder.write(" kernel.dll", planted);
    const std::string list = out.path() + "/list.csv";
    const CliOutcome scan = runCli({"scan", "-o", list, folder.path()});
    EXPECT_EQ(scan.status, 0) << scan.err;
    // Awkward bytes enter the list as // and three octal digits: a space is 040, a carriage return
    // 015 and the byte 1A 032. The comma warning comes first, then the names in byte order, where
    // the space sorts before z and 0D before 1A.
    EXPECT_EQ(
        scan.err,
        "tandrel-cli: warning: zz\\rkernel.dll,4.0.1500.1\\r.dll holds a comma, which a version list cannot "
        "keep; a JSON baseline (--json -o) does\n"
        "tandrel-cli:  kernel.dll: written as //040kernel.dll,4.0.1500.1, which shows as a difference\n"
        "tandrel-cli: zz\\rkernel.dll,4.0.1500.1\\r.dll: written as "
        "zz//015kernel.dll,4.0.1500.1//015.dll,4.0.1500.1, which shows as a difference\n"
        "tandrel-cli: zz\\032.dll: written as zz//032.dll,4.0.1500.1, which shows as a difference\n");
    EXPECT_EQ(runCli({"scan", folder.path()}).out, out.read("list.csv"));

    folder.write("kernel.dll", planted); // the real module changes
    const CliOutcome compare = runCli({"compare", folder.path(), list});
    EXPECT_EQ(compare.status, 1);
    EXPECT_NE(compare.out.find("kernel.dll,4.0.1500.1,4.0.1000.1\n"), std::string::npos) << compare.out;
    // Seven is the changed kernel.dll, the three planted files under their real names and the
    // three escaped rows, which match no file.
    EXPECT_EQ(compare.err, " 7 differences\n");
}

TEST(ScanUsage, BadCommandLinesSayWhatIsWrong)
{
    // The longest description is 250 spaces and an x, 251 characters and so one over the limit:
    // leading blanks count. The --hash case shows that options belong to a verb, since scan
    // accepts it and version does not.
    const struct {
        std::vector<std::string> arguments;
        const char* firstLine;
    } cases[] = {
        {{"scan", "--bogus"}, "tandrel-cli: unknown option '--bogus'"},
        {{"scan", "a", "b"}, "tandrel-cli: one folder at most"},
        {{"scan", "-o"}, "tandrel-cli: option '-o' needs a value"},
        {{"scan", "-d", "two\nlines"},
         "tandrel-cli: the description must be one line of at most 250 characters"},
        {{"scan", "-d", std::string(250, ' ') + "x"},
         "tandrel-cli: the description must be one line of at most 250 characters"},
        {{"compare", "onlyone"}, "tandrel-cli: a folder and a list are needed"},
        {{"version", "--hash", "x"}, "tandrel-cli: unknown option '--hash'"},
        {{"frobnicate"}, "tandrel-cli: unknown verb 'frobnicate'"},
        {{}, "tandrel-cli: no verb given"},
    };
    for (const auto& c : cases) {
        const CliOutcome r = runCli(c.arguments);
        EXPECT_EQ(r.status, 2) << c.firstLine;
        EXPECT_EQ(r.out, "") << c.firstLine;
        // The comparison stops at the first line break, so usage text may follow the message
        // without failing a case.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine) << c.firstLine;
    }
}

TEST(ScanUsage, HelpForTheToolAndEachVerbAndTheVersion)
{
    for (const char* verb : {"version", "scan", "compare"}) {
        const CliOutcome r = runCli({verb, "--help"});
        EXPECT_EQ(r.status, 0);
        // rfind with position 0 can match at the very beginning and nowhere else, which makes this
        // a test for a prefix.
        EXPECT_EQ(r.out.rfind(std::string("Usage: tandrel-cli ") + verb, 0), 0u) << r.out;
    }
    EXPECT_NE(runCli({"-h"}).out.find("compare FOLDER|LIST LIST"), std::string::npos);
    const CliOutcome version = runCli({"--version"});
    EXPECT_EQ(version.out, "Tandrel 1.10\n");
}

} // namespace
} // namespace tandrel
