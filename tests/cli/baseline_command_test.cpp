/*
 * Runs the command-line program on a folder of small built modules and checks saving a list with
 * scan and checking it with compare. The fixture keeps the scanned folder apart from the one the
 * lists go to. A test usually writes a baseline, changes a module or its date, and compares again,
 * reading the exit status, the rows on standard output and the count or error on standard error.
 * Statuses are 0 for no difference, 1 for differences and 2 for a failure. Later tests cover CSV
 * lists, odd names, recursive scans, links and folders that cannot be read.
 */
#include "cli_runner.h"
#include "core/fs.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tandrel {
namespace {

using fixture::Bytes;
using test::CliOutcome;
using test::runCli;
using test::shown;

// Takes seconds since 1970 in UTC. from_sys converts them because the file clock may count from
// another epoch.
void setDate(const std::string& path, long seconds)
{
    using namespace std::chrono;
    std::filesystem::last_write_time(path, file_clock::from_sys(sys_seconds(std::chrono::seconds(seconds))));
}

Bytes kernel(bool pe32Plus, std::uint8_t codeByte = 0)
{
    auto image = fixture::buildPe(
        {.pe32Plus = pe32Plus, .resources = {{.data = fixture::versionBlock32({10, 0, 1, 2})}}});
    image.bytes[image.sizeOfHeaders + 0x10] = codeByte; // the code a rebuild changes
    return image.bytes;
}

// Holds one module with a version and one without, whose file date stands in for the version in a
// list. Rows come out sorted, kernel32.dll before readme.dll, and the tests index them by that
// order.
class Baseline : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel_ = folder_.write("KERNEL32.DLL", kernel(true));
        readme_ = folder_.write("readme.dll", std::string("no version\n"));
        // This is midnight UTC on 5 March 2021, the date that the expected texts below spell out.
        setDate(readme_, 1'614'902'400);
    }

    std::string outPath(const std::string& name) const { return fs::joinPath(out_.path(), name); }

    // Saves a baseline of folder_ and returns its path. The name is the same on each call, so a
    // second call replaces the first baseline; a test that needs two gives the other its own name.
    // The failure checks are EXPECTs because an ASSERT cannot return from a function with a
    // result.
    std::string base(const std::vector<std::string>& options = {"--hash"},
                     const test::ProcessOptions& environment = test::inLocale())
    {
        const std::string path = outPath("base.json");
        std::vector<std::string> arguments{"scan", "--json"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"-o", path, folder_.path()});
        const CliOutcome r = runCli(arguments, environment);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, ""); // with -o the document goes to the file
        return path;
    }

    // Compares the folder as it is now with a saved list, without -r or -m. It therefore suits
    // only lists made without them, as a baseline made with other options is refused.
    CliOutcome compare(const std::string& list, const test::ProcessOptions& environment = test::inLocale())
    {
        return runCli({"compare", "--json", folder_.path(), list}, environment);
    }

    // The scanned modules are in folder_ and the saved lists in out_, so writing a list does not
    // alter the folder being compared.
    test::TempFolder folder_;
    test::TempFolder out_;
    // Full paths of the two modules, for rewriting them or changing their dates.
    std::string kernel_, readme_;
};

TEST_F(Baseline, SameVersionOtherContentOrMachineIsADifference)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        Bytes replacement;
        const char* difference;
    } cases[] = {
        {"the 32-bit build swapped in, a baseline of hashes", {"--hash"}, kernel(false), "machine"},
        {"the 32-bit build swapped in, with details", {"--hash", "--details"}, kernel(false), "machine"},
        {"rebuilt without a new version", {"--hash"}, kernel(true, 0x90), "content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left its replacement in place, so the original is written back before
        // the baseline is made.
        fixture::writeFile(kernel_, kernel(true));
        const std::string list = base(c.options);
        // The untouched folder must match first; only then does the difference found next come
        // from the replacement.
        EXPECT_EQ(compare(list).status, 0);
        fixture::writeFile(kernel_, c.replacement);
        const CliOutcome r = compare(list);
        EXPECT_EQ(r.status, 1);
        // With --json the report goes to standard output while the count still goes to standard
        // error, so the JSON can be parsed as it is.
        EXPECT_EQ(r.err, " 1 difference\n");
        const auto doc = nlohmann::json::parse(r.out);
        ASSERT_EQ(doc["rows"].size(), 1u);
        EXPECT_EQ(doc["rows"][0]["name"], "kernel32.dll");
        // The 32-bit build differs in its bytes as well, yet the row names the machine. Content is
        // named when the machine is the same on both sides.
        EXPECT_EQ(doc["rows"][0]["difference"], c.difference);
        // Both sides of the row, for a report read away from either machine.
        const auto& row = doc["rows"][0];
        EXPECT_EQ(row["old_machine"], "AMD64");
        // The std::string makes this compare text; two plain char pointers would compare
        // addresses.
        EXPECT_EQ(row["machine"], c.difference == std::string("machine") ? "i386" : "AMD64");
        EXPECT_EQ(row["old_sha256"].get<std::string>().size(), 64u);
        EXPECT_NE(row["old_sha256"], row["sha256"]);
        // The text output keeps its form: the row, its two (equal) versions.
        EXPECT_EQ(runCli({"compare", folder_.path(), list}).out, "kernel32.dll,10.0.1.2,10.0.1.2\n");
    }
}

// The date's form follows the locale, which a baseline of hashes does not depend on.
TEST_F(Baseline, ACsvListSeesAnotherLocalesDateAsADifferenceAndABaselineDoesNot)
{
    if (test::onWindows)
        GTEST_SKIP() << "Windows takes the user's locale for the date, not LC_ALL";
    const std::string list = base({"--hash"}, test::inLocale());
    const std::string csv = outPath("base.csv");
    // The CSV holds the date of readme.dll as text in the locale of this scan. The version of
    // kernel32.dll reads the same in both locales, so the date alone makes the difference below.
    ASSERT_EQ(runCli({"scan", "-o", csv, folder_.path()}, test::inLocale()).status, 0);
    EXPECT_EQ(compare(csv, test::inLocale("en_US.UTF-8")).status, 1);
    EXPECT_EQ(compare(list, test::inLocale("en_US.UTF-8")).status, 0);
}

TEST_F(Baseline, ModulesWithoutAVersionAreComparedByContentNotByDate)
{
    // The baseline has to be made before the date is changed, since it records the state both
    // halves of the test compare with.
    const std::string list = base({"--hash"}, test::inLocale());
    // Copied without its date: still the same.
    setDate(readme_, 1'700'000'000);
    EXPECT_EQ(compare(list).status, 0);
    // Other bytes, same date: a difference of content.
    fixture::writeFile(readme_, Bytes{'n', 'e', 'w'});
    // Writing the file gave it a new time, so the old date is set again after the write. In the
    // other order the date would differ too, and the test would not show that content alone is
    // noticed.
    setDate(readme_, 1'614'902'400);
    const CliOutcome r = compare(list);
    EXPECT_EQ(r.status, 1);
    const auto doc = nlohmann::json::parse(r.out);
    ASSERT_EQ(doc["rows"].size(), 1u);
    EXPECT_EQ(doc["rows"][0]["name"], "readme.dll");
    EXPECT_EQ(doc["rows"][0]["difference"], "content");
}

// Without hashes a dateless row carries its time of change in a form no locale changes.
TEST_F(Baseline, ADatelessRowWithoutAHashIsComparedByItsTimeOfChange)
{
    // An empty option list replaces the default --hash, so the rows carry no hashes.
    const std::string list = base({}, test::inLocale());
    const auto doc = nlohmann::json::parse(out_.read("base.json"));
    ASSERT_EQ(doc["rows"][1]["name"], "readme.dll");
    EXPECT_EQ(doc["rows"][1]["modified"], "2021-03-05T00:00:00Z");
    EXPECT_FALSE(doc["rows"][0].contains("modified")); // a version row needs none
    if (!test::onWindows) {
        EXPECT_EQ(compare(list, test::inLocale("en_US.UTF-8")).status, 0);
    }
    // A hash would hide this change, as the test before shows; without one, the time is what tells
    // the two states apart. These seconds are 2023-11-14T22:13:20Z, the value the report gives for
    // the file as it is now.
    setDate(readme_, 1'700'000'000);
    const CliOutcome r = compare(list);
    EXPECT_EQ(r.status, 1);
    const auto report = nlohmann::json::parse(r.out);
    ASSERT_EQ(report["rows"].size(), 1u);
    EXPECT_EQ(report["rows"][0]["difference"], "changed");
    EXPECT_EQ(report["rows"][0]["modified"], "2023-11-14T22:13:20Z");
}

TEST_F(Baseline, TwoSavedListsInAnyMix)
{
    // Both first lists are saved before the folder changes and the third after it. Between them
    // kernel32.dll gets other bytes under the same version and new.dll appears, which makes the
    // two differences expected.
    const std::string json = base({"--hash"});
    const std::string csv = outPath("base.csv");
    ASSERT_EQ(runCli({"scan", "-o", csv, folder_.path()}).status, 0);
    fixture::writeFile(kernel_, kernel(true, 0x90));
    folder_.write("new.dll", fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
    const std::string later = outPath("later.json");
    ASSERT_EQ(runCli({"scan", "--json", "--hash", "-o", later, folder_.path()}).status, 0);

    const CliOutcome both = runCli({"compare", json, later});
    EXPECT_EQ(both.status, 1);
    // The columns are the name, the version in the first list and the version in the second.
    // new.dll is missing from the first list, so its middle column is empty.
    EXPECT_EQ(both.out, "kernel32.dll,10.0.1.2,10.0.1.2\nnew.dll,,1.0.0.0\n");
    EXPECT_EQ(both.err, " 2 differences\n");
    // A CSV side tells only texts, so only texts are compared.
    EXPECT_EQ(runCli({"compare", csv, later}).out, "new.dll,,1.0.0.0\n");
    // With the lists swapped, the empty column moves to the other side. The rebuilt kernel32.dll
    // is not reported either way, since its version text is equal.
    EXPECT_EQ(runCli({"compare", later, csv}).out, "new.dll,1.0.0.0,\n");
    EXPECT_EQ(runCli({"compare", csv, csv}).status, 0);
    const auto doc = nlohmann::json::parse(runCli({"compare", "--json", json, later}).out);
    EXPECT_EQ(doc["first_list"], json);
    EXPECT_EQ(doc["rows"][0]["difference"], "content");
    // The second list takes the part of the saved list here, so a module that only it holds is
    // only_in_list.
    EXPECT_EQ(doc["rows"][1]["difference"], "only_in_list");
}

// A fleet's loop must tell "could not check" from "differs": a broken baseline is an error.
TEST_F(Baseline, ABaselineThatDoesNotParseIsAnErrorAndAnyNameIsARow)
{
    // The text breaks off inside a key after 40 bytes, so the parser reports the error at byte 41,
    // one past the end.
    const std::string cut =
        out_.write("cut.json", std::string(R"({"rows": [{"name": "kernel32.dll", "vers)"));
    const CliOutcome r = compare(cut);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tandrel-cli: " + shown(cut)
                  + ": not a valid baseline (parse error at byte 41: syntax error while parsing "
                    "object key - invalid string: missing closing quote)\n");
    // A newer writer's baseline may mean what this reader cannot tell.
    const std::string newer =
        out_.write("newer.json", std::string(R"({"format": 2, "rows": [{"name": "kernel32.dll"}]})"));
    // Format 1 is the newest one read. A baseline that names no format is accepted, as the next
    // one shows.
    const CliOutcome n = compare(newer);
    EXPECT_EQ(n.status, 2);
    EXPECT_EQ(n.err,
              "tandrel-cli: " + shown(newer)
                  + ": a baseline of format 2, newer than this program reads (1)\n");
    // A name the grid's titles hold is a row like any other.
    const std::string titles =
        out_.write("titles.json", std::string(R"({"rows": [{"name": " File Name", "version": "1"}]})"));
    // The two modules of the folder are missing from this list and are reported as well, so the
    // test searches for its own row instead of comparing the whole output. The empty middle column
    // says that the folder has no such module.
    const CliOutcome t = runCli({"compare", folder_.path(), titles});
    EXPECT_EQ(t.status, 1) << t.err;
    EXPECT_NE(t.out.find(" File Name,,1\n"), std::string::npos) << t.out;
}

TEST_F(Baseline, ACsvListWhoseDescriptionLooksLikeJsonIsStillACsvList)
{
    const std::string csv = outPath("braces.csv");
    // The description becomes the first line of the CSV file, which therefore starts like a JSON
    // document with no rows.
    ASSERT_EQ(runCli({"scan", "-d", "{\"rows\": []}", "-o", csv, folder_.path()}, test::inLocale()).status,
              0);
    // Status 0 shows that the rows after the description were read. Taken for a baseline without
    // rows, the file would have made both modules differences.
    EXPECT_EQ(compare(csv).status, 0);
}

TEST_F(Baseline, NamesWithACommaAreWarnedOfForCsvAndKeptByJson)
{
    // In a CSV row this name cannot be told from a name a followed by a version. The scan still
    // writes the row and succeeds, with a warning only.
    folder_.write("a,b.dll", fixture::pe32(fixture::versionBlock32({1, 2, 0, 0})));
    const CliOutcome csv = runCli({"scan", folder_.path()});
    EXPECT_EQ(csv.status, 0);
    EXPECT_NE(csv.out.find("\r\na,b.dll,1.2.0.0\r\n"), std::string::npos); // as the format has it
    EXPECT_EQ(csv.err,
              "tandrel-cli: warning: a,b.dll holds a comma, which a version list cannot keep; a JSON "
              "baseline (--json -o) does\n");
    // A Windows name is UTF-16, which always makes text: there the name stays as it is.
    const std::string odd = test::onWindows ? "caf\xC3\xA9.dll" : "caf\xE9.dll";
    // Outside Windows the name has the single byte E9, which is not valid UTF-8, and a JSON string
    // cannot hold it.
    folder_.write(odd, fixture::pe32(fixture::versionBlock32({1, 3, 0, 0})));
    const std::string list = base({"--hash"});
    const auto doc = nlohmann::json::parse(out_.read("base.json"));
    EXPECT_EQ(doc["rows"][0]["name"], "a,b.dll");
    if (test::onWindows) {
        EXPECT_EQ(doc["rows"][1]["name"], odd);
        EXPECT_FALSE(doc["rows"][1].contains("name_base64"));
    } else {
        // The base64 text carries the raw bytes of the name, so that compare can restore it
        // exactly.
        EXPECT_EQ(doc["rows"][1]["name_base64"], "Y2Fm6S5kbGw=");
    }
    // Both names come back exactly: no row only in the folder, none only in the list.
    EXPECT_EQ(compare(list).status, 0);
}

TEST_F(Baseline, RecursiveScansNameModulesByTheirPathsInTheGridsOrder)
{
    // The tree mixes upper and lower case, two levels, a hidden folder and a file outside the
    // default mask. The last two must leave no row.
    folder_.write("Sub/Inner.DLL", fixture::pe32(fixture::versionBlock32({2, 0, 0, 0})));
    folder_.write("Sub/b/deep.exe", fixture::pe32(fixture::versionBlock32({3, 0, 0, 0})));
    folder_.write("a/first.dll", fixture::pe32(fixture::versionBlock32({4, 0, 0, 0})));
    folder_.write(".hidden/x.dll", fixture::pe32(fixture::versionBlock32({5, 0, 0, 0})));
    test::hidden(fs::joinPath(folder_.path(), ".hidden"));
    folder_.write("Sub/notes.txt", std::string("x"));
    const std::string sub = fs::joinPath(folder_.path(), "Sub");

    const CliOutcome r = runCli({"scan", "-r", folder_.path()}, test::inLocale());
    EXPECT_EQ(r.status, 0) << r.err;
    // The output opens with an empty line, the description that was not given. A folder's own
    // modules come before those of its subfolders: sub/inner.dll precedes sub/b/deep.exe. Names
    // are in lower case and relative to the scanned folder, with forward slashes.
    EXPECT_EQ(r.out,
              "\r\nkernel32.dll,10.0.1.2\r\nreadme.dll," + test::fileDate("5 Mar 2021")
                  + "\r\na/first.dll,4.0.0.0\r\nsub/inner.dll,2.0.0.0\r\nsub/b/deep.exe,3.0.0.0\r\n");
    // Unlike scan, version prints each path in full and in the case it has on disk.
    EXPECT_EQ(runCli({"version", "-r", sub}).out,
              shown(fs::joinPath(sub, "Inner.DLL")) + "\t2.0.0.0\n"
                  + shown(fs::joinPath(fs::joinPath(sub, "b"), "deep.exe")) + "\t3.0.0.0\n");

    const std::string list = base({"-r", "--hash"});
    EXPECT_EQ(runCli({"compare", "-r", folder_.path(), list}).status, 0);
    // The baseline tells how it was made: a compare of other options would find every
    // subfolder's row only in the list, and says so instead.
    const struct {
        // The first case leaves out -r; the second gives -r but narrows the mask. Either mismatch
        // alone is refused with status 2 and no rows, and the message quotes the options of the
        // scan, including the default mask.
        std::vector<std::string> options;
        const char* made;
    } mismatches[] = {
        {{}, "made by scan -r -m '*.exe;*.dll;*.drv;*.ocx;*.vxd'"},
        {{"-r", "-m", "*.dll"}, "made by scan -r -m '*.exe;*.dll;*.drv;*.ocx;*.vxd'"},
    };
    for (const auto& m : mismatches) {
        std::vector<std::string> arguments{"compare"};
        arguments.insert(arguments.end(), m.options.begin(), m.options.end());
        arguments.insert(arguments.end(), {folder_.path(), list});
        const CliOutcome c = runCli(arguments);
        EXPECT_EQ(c.status, 2);
        EXPECT_EQ(c.out, "");
        EXPECT_EQ(c.err,
                  "tandrel-cli: " + shown(list) + ": " + m.made
                      + ", which this compare's options do not match: give compare the same -r and -m\n");
    }
}

TEST_F(Baseline, ARecursiveScanListsALinkToAFileAsTheFileAndDoesNotFollowALinkToAFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "a symbolic link needs a privilege on Windows";
#else
    folder_.write("Sub/Inner.DLL", fixture::pe32(fixture::versionBlock32({2, 0, 0, 0})));
    folder_.write("Sub/b/deep.exe", fixture::pe32(fixture::versionBlock32({3, 0, 0, 0})));
    // One link points to the whole folder Sub, the other, inside Sub/b, to a single module of it.
    ASSERT_EQ(::symlink((folder_.path() + "/Sub").c_str(), (folder_.path() + "/link").c_str()), 0);
    ASSERT_EQ(
        ::symlink((folder_.path() + "/Sub/Inner.DLL").c_str(), (folder_.path() + "/Sub/b/alias.dll").c_str()),
        0);

    const CliOutcome r = runCli({"scan", "-r", folder_.path()}, test::inLocale());
    EXPECT_EQ(r.status, 0) << r.err;
    // The file link has a row under its own name with the version of its target. No row starts
    // with link/, so the modules of Sub are not listed a second time.
    EXPECT_EQ(r.out,
              "\r\nkernel32.dll,10.0.1.2\r\nreadme.dll,5 Mar 2021\r\nsub/inner.dll,2.0.0.0\r\n"
              "sub/b/alias.dll,2.0.0.0\r\nsub/b/deep.exe,3.0.0.0\r\n");
    EXPECT_EQ(runCli({"version", "-r", folder_.path() + "/Sub"}).out,
              folder_.path() + "/Sub/Inner.DLL\t2.0.0.0\n" + folder_.path() + "/Sub/b/alias.dll\t2.0.0.0\n"
                  + folder_.path() + "/Sub/b/deep.exe\t3.0.0.0\n");

    const std::string list = base({"-r", "--hash"});
    EXPECT_EQ(runCli({"compare", "-r", folder_.path(), list}).status, 0);
    // Without -r the options no longer match those of the baseline, so this is an error and not a
    // list of differences.
    EXPECT_EQ(runCli({"compare", folder_.path(), list}).status, 2);
#endif
}

TEST_F(Baseline, AnUnreadableSubfolderIsReportedAndTheRestScanned)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder's rights are an access list on Windows, which Wine does not check";
#else
    // File permissions do not stop root, so the locked folder would be read and no error reported.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lists any folder";
    folder_.write("locked/x.dll", fixture::pe32(fixture::versionBlock32({5, 0, 0, 0})));
    folder_.write("open/y.dll", fixture::pe32(fixture::versionBlock32({6, 0, 0, 0})));
    const std::string locked = folder_.path() + "/locked";
    ::chmod(locked.c_str(), 0);
    // The folder is closed only while the scan runs. Its rights are given back right after, before
    // the checks, because without them it could be neither listed nor emptied when the test ends.
    const CliOutcome r = runCli({"scan", "-r", folder_.path()});
    ::chmod(locked.c_str(), 0755);
    // The status tells that the scan was incomplete, although the rows of the folders that could
    // be read are still printed.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tandrel-cli: " + locked + ": File access denied\n");
    EXPECT_NE(r.out.find("open/y.dll,6.0.0.0"), std::string::npos);
#endif
}

} // namespace
} // namespace tandrel
