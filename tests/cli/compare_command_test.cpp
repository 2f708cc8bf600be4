/*
 * Runs the built CLI's compare command against small folders of made-up modules and checks its
 * exit status, its rows on standard output and its count or error on standard error. The fixture
 * keeps the modules in one temporary folder and the lists in another, and a test either saves a
 * list with scan or writes one by hand before it compares. Status 0 stands for no differences, 1
 * for some and 2 for an error. The last tests call the escaping and base64 functions directly,
 * without a process, since the command's output relies on them.
 */
#include "cli_runner.h"
#include "support/module_builder.h"
#include "support/sanitizers.h"

#include "cli/escape.h"
#include "cli/verbs.h"
#include "core/fs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace tandrel {
namespace {

using test::CliOutcome;
using test::runCli;
using test::shown;

// The lists have a folder of their own, so that writing or saving one leaves the compared folder
// as it was.
class CompareCommand : public ::testing::Test {
protected:
    // The three versions are the baseline for every row and count below: a module that a test's
    // list leaves out is itself a difference unless a mask excludes it.
    void SetUp() override
    {
        folder_.write("kernel.dll", fixture::pe32(fixture::versionBlock32({4, 0, 10, 0})));
        folder_.write("Setup.EXE", fixture::pe32(fixture::versionBlock32({4, 0, 1500, 1})));
        folder_.write("vmm.vxd", fixture::le(fixture::versionBlock16({4, 0, 0, 950})));
    }

    // The body follows a one-line description and needs its own CR LF line ends. Each call in a
    // test writes the same list.csv, so run the CLI on one list before making the next.
    std::string list(const std::string& body) const
    {
        return lists_.write("list.csv", "description\r\n" + body);
    }

    test::TempFolder folder_;
    test::TempFolder lists_;
};

TEST_F(CompareCommand, AListSavedFromTheSameFolderHasNoDifferences)
{
    const std::string saved = fs::joinPath(lists_.path(), "saved.csv");
    ASSERT_EQ(runCli({"scan", "-o", saved, folder_.path()}).status, 0);
    const CliOutcome r = runCli({"compare", folder_.path(), saved});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, " No differences\n");
}

// A name written escaped must match no module of any mode, a subfolder's path included.
TEST_F(CompareCommand, AnEscapedNameInAListIsNoPathOfARecursiveScan)
{
    if (test::onWindows)
        GTEST_SKIP() << "Windows names hold no Ctrl+Z";
    // Ctrl+Z is octal 032, so its escaped form, with the backslash taken for a separator, would
    // spell k/032.dll. That is the very path created below once the planted file is gone.
    const std::string planted =
        folder_.write("k\032.dll", fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
    const std::string saved = fs::joinPath(lists_.path(), "saved.csv");
    ASSERT_EQ(runCli({"scan", "-r", "-o", saved, folder_.path()}).status, 0);
    std::filesystem::remove(planted);
    folder_.makeFolder("k");
    folder_.write("k/032.dll", fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
    const CliOutcome r = runCli({"compare", "-r", folder_.path(), saved});
    EXPECT_EQ(r.status, 1);
    // Both rows must appear: the real file is only in the folder, and the listed name keeps a
    // doubled slash that no scanned path has. The three fixture modules match and print nothing.
    EXPECT_EQ(r.out, "k/032.dll,1.0.0.0,\nk//032.dll,,1.0.0.0\n");
}

TEST_F(CompareCommand, PrintsDifferingRowsInGridOrderAndTheCountLast)
{
    // Capitals still match; a name listed twice keeps its later version; a name only in
    // the list comes after the folder's rows.
    const std::string path =
        list("zzz.dll,1.0.0.0\r\nKERNEL.DLL,4.0.9.0\r\nsetup.exe,1.0\r\nsetup.exe,4.0.1500.1\r\n");
    // Columns are name, folder version, list version, and an empty one means absent on that side.
    // KERNEL.DLL differs, setup.exe matches through its second entry, vmm.vxd is not listed and
    // zzz.dll is not in the folder, which makes three.
    const CliOutcome r = runCli({"compare", folder_.path(), path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "kernel.dll,4.0.10.0,4.0.9.0\nvmm.vxd,4.0.0.950,\nzzz.dll,,1.0.0.0\n");
    EXPECT_EQ(r.err, " 3 differences\n");

    // Only setup.exe is missing from this list, which gives the singular form of the count.
    EXPECT_EQ(runCli({"compare", folder_.path(), list("kernel.dll,4.0.10.0\r\nvmm.vxd,4.0.0.950\r\n")}).err,
              " 1 difference\n");
    // The mask takes kernel.dll and Setup.EXE out of the comparison, so their absence from the
    // list does not count.
    EXPECT_EQ(runCli({"compare", "--mask", "*.vxd", folder_.path(), list("vmm.vxd,4.0.0.950\r\n")}).status,
              0);
}

TEST_F(CompareCommand, JsonNamesTheKindOfEachDifference)
{
    const std::string path = list(
        "kernel.dll,4.0.9.0\r\nsetup.exe,4.0.1500.10\r\nvmm.vxd,4.0.0.950\r\nold.drv,1.0\r\nx.dll,a.b\r\n");
    // Its listed version, a.b, is not numeric. The row is therefore changed but has no direction,
    // since neither side can be called newer.
    folder_.write("x.dll", fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
    const CliOutcome r = runCli({"compare", "--json", folder_.path(), path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, " 4 differences\n");
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["differences"], 4);
    // The status field is the same text as on standard error, leading space included, without the
    // line end.
    EXPECT_EQ(doc["status"], " 4 differences");
    const auto& rows = doc["rows"];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["name"], "kernel.dll");
    EXPECT_EQ(rows[0]["difference"], "changed");
    EXPECT_EQ(rows[0]["direction"], "newer"); // 10 against 9, not "1" against "9"
    EXPECT_EQ(rows[1]["name"], "setup.exe");
    EXPECT_EQ(rows[1]["direction"], "older");
    EXPECT_EQ(rows[1]["kind"], "version");
    EXPECT_EQ(rows[2]["name"], "x.dll");
    EXPECT_EQ(rows[2]["difference"], "changed");
    EXPECT_FALSE(rows[2].contains("direction"));
    EXPECT_EQ(rows[3]["name"], "old.drv");
    EXPECT_EQ(rows[3]["difference"], "only_in_list");
    EXPECT_EQ(rows[3]["version"], "");
    // The list's version comes back as written, 1.0, not filled out to four parts.
    EXPECT_EQ(rows[3]["old_version"], "1.0");
    EXPECT_FALSE(rows[3].contains("kind"));

    const auto onlyInFolder =
        nlohmann::json::parse(runCli({"compare", "--json", folder_.path(), list("")}).out);
    EXPECT_EQ(onlyInFolder["rows"][0]["difference"], "only_in_folder");
}

// A list's line of any length costs the compare a few kilobytes, not the line.
TEST_F(CompareCommand, AHugeLineInAListIsComparedInBoundedMemory)
{
#ifdef _WIN32
    GTEST_SKIP() << "Wine enforces no memory limit on a process";
#else
    if (test::underShadowMemorySanitizer)
        GTEST_SKIP() << "the sanitizer's own memory counts against the limit";
    // The last line is left open after the comma, and resize_file extends it with 256 MiB of zero
    // bytes, so kernel.dll's version field becomes one huge line without an end.
    const std::string huge = list("zz.dll,1\r\nkernel.dll,");
    std::filesystem::resize_file(huge, std::filesystem::file_size(huge) + (std::uintmax_t{256} << 20));
    // 65536 KiB is 64 MiB, a quarter of that line, so a reader that held the whole line would
    // fail. The four differences are zz.dll, the changed kernel.dll, and setup.exe and vmm.vxd,
    // which are not listed.
    const CliOutcome r = test::runCliWithDataLimit(65536, {"compare", folder_.path(), huge});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("zz.dll,,1\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, " 4 differences\n");
#endif
}

TEST_F(CompareCommand, ErrorsNameThePathAndEndWithStatus2)
{
    const std::string missingFolder = fs::joinPath(folder_.path(), "gone");
    const std::string missingList = fs::joinPath(lists_.path(), "gone.csv");
    // A missing parent folder is reported differently from a missing file in a folder that exists.
    const std::string inMissingFolder = fs::joinPath(fs::joinPath(lists_.path(), "gone"), "list.csv");
    // /dev/zero never ends, so the CLI has to refuse it by its kind instead of reading on for a
    // last line.
    const std::string device = test::onWindows ? "NUL" : "/dev/zero";
    const struct {
        std::vector<std::string> operands;
        std::string err;
    } cases[] = {
        {{missingFolder, list("")}, shown(missingFolder) + ": File not found"},
        {{folder_.path(), missingList}, shown(missingList) + ": File not found"},
        {{folder_.path(), inMissingFolder}, shown(inMissingFolder) + ": Invalid filename"},
        {{folder_.path(), lists_.path()}, shown(lists_.path()) + ": Is a folder, not a file"},
        {{folder_.path(), device}, device + ": Is a device, not a file"},
    };
    for (const auto& c : cases) {
        const CliOutcome r = runCli({"compare", c.operands[0], c.operands[1]});
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, "tandrel-cli: " + c.err + "\n") << c.err;
    }
}

TEST_F(CompareCommand, NamesCannotBreakTheLinesOrReachTheTerminal)
{
    if (test::onWindows)
        GTEST_SKIP() << "a Windows name holds no control character and no byte that is not UTF-16";
    // One name gathers a line feed, an escape sequence, a backslash, a tab, DEL and a lone byte
    // E9, which is not valid UTF-8.
    folder_.write("a\nb\x1b[31m\\\t\x7f\xE9.dll", fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
    const CliOutcome r = runCli({"compare", "--mask", "a*", folder_.path(), list("")});
    EXPECT_EQ(r.out, "a\\nb\\033[31m\\\\\\t\\177\\351.dll,1.0.0.0,\n");
    const auto doc =
        nlohmann::json::parse(runCli({"compare", "--json", "--mask", "a*", folder_.path(), list("")}).out);
    // JSON text must be UTF-8, so E9 turns into U+FFFD here and the name is no longer exact. The
    // base64 field beside it carries the original bytes.
    EXPECT_EQ(doc["rows"][0]["name"], "a\nb\x1b[31m\\\t\x7f\xEF\xBF\xBD.dll");
    EXPECT_EQ(doc["rows"][0]["name_base64"], base64("a\nb\x1b[31m\\\t\x7f\xE9.dll"));
}

// Harmful characters without a short escape are written byte by byte as three octal digits: U+202E
// is E2 80 AE and becomes \342\200\256. The backslash is doubled so that a name cannot imitate an
// escape.
TEST(EscapedFields, EveryByteThatCouldHarmIsEscapedAndTextStays)
{
    const struct {
        std::string bytes;
        std::string escaped;
    } cases[] = {
        {"plain name.dll", "plain name.dll"},
        {"back\\slash", "back\\\\slash"},
        {"\n\t\r\a\b\f\v", "\\n\\t\\r\\a\\b\\f\\v"},
        {std::string("nul\0x", 5), "nul\\000x"},
        {"\x1b]0;title\x07", "\\033]0;title\\a"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"}, // UTF-8 stays
        {"\xC2\x9B"
         "31m",
         "\\302\\23331m"}, // a C1 control in UTF-8
        {"evil\xE2\x80\xAElld.exe", "evil\\342\\200\\256lld.exe"}, // U+202E turns the rest around
        {"\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9",
         "\\330\\234\\342\\200\\216\\342\\200\\217\\342\\200\\252\\342\\201\\246\\342\\201\\251"},
        // Invisible, or a line break that ends no line: U+200B, U+2028, U+2029, U+FEFF.
        {"a\xE2\x80\x8B\xE2\x80\xA8\xE2\x80\xA9\xEF\xBB\xBF"
         "b",
         "a\\342\\200\\213\\342\\200\\250\\342\\200\\251\\357\\273\\277b"},
        {"\xE2\x80\x8A\xE2\x80\xA7\xE2\x81\xAA\xEF\xBB\xBE",
         "\xE2\x80\x8A\xE2\x80\xA7\xE2\x81\xAA\xEF\xBB\xBE"}, // neighbours stay
        {"\xE9\xFF", "\\351\\377"}, // not UTF-8
        {"\xC0\xAF", "\\300\\257"}, // overlong
        {"\xED\xA0\x80", "\\355\\240\\200"}, // a surrogate
        {"\xE2\x82", "\\342\\202"}, // cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::escapeField(c.bytes), c.escaped) << c.escaped;
    // The four lengths cover each padding: one byte left over gives two equals signs, two give
    // one, and none gives none.
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foo"), "Zm9v");
    // A baseline's exact names come back from it; what base64 never writes is refused.
    for (const std::string bytes : {"", "f", "fo", "foo", "a\nb\xE9\xFF"})
        EXPECT_EQ(decodeBase64(base64(bytes)), bytes);
    // In turn: a length that is no multiple of four, data after padding, too much padding, a
    // character outside the alphabet, and padding at the start.
    for (const char* bad : {"Zg=", "Zg=a", "Z===", "Zm9v!A==", "=AAA"})
        EXPECT_EQ(decodeBase64(bad), std::nullopt) << bad;
}

// Backslashes are separators here and cannot introduce an escape, so a character is written as
// <U+000A> and a byte that is not UTF-8 as <xED>. An opening angle bracket is escaped too, which
// keeps the forms unambiguous.
TEST(EscapedFields, AWindowsPathKeepsItsBackslashesAndMarksWhatIsEscaped)
{
    const struct {
        std::string bytes;
        std::string escaped;
    } cases[] = {
        {"C:\\Windows\\System32\\n.dll", "C:\\Windows\\System32\\n.dll"},
        {"\\\\server\\share\\caf\xC3\xA9.dll", "\\\\server\\share\\caf\xC3\xA9.dll"},
        {"C:\\a\nb\x1b", "C:\\a<U+000A>b<U+001B>"},
        {"C:\\evil\xE2\x80\xAElld.exe", "C:\\evil<U+202E>lld.exe"},
        {"C:\\\xC2\x9B\xEF\xBB\xBF", "C:\\<U+009B><U+FEFF>"},
        {"C:\\\xED\xA0\x80", "C:\\<xED><xA0><x80>"}, // a lone surrogate
        {"a<b>", "a<U+003C>b>"}, // typed, never a name: still told from an escape
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::escapeWindowsPath(c.bytes), c.escaped) << c.escaped;
    // On POSIX a path is escaped as any field.
    if (!test::onWindows) {
        EXPECT_EQ(cli::escapePath("/a\\b\n"), "/a\\\\b\\n");
    }
}

} // namespace
} // namespace tandrel
