/*
 * Checks what the command line program says and returns when a path cannot be opened, a module
 * cannot be read or its output cannot be written. Each case expects status 2 and a message on
 * standard error, and the cases with bad input also expect the rest of the work to be done. The
 * fixture keeps one module and a list that agrees with it, so a reported difference comes from the
 * failure under test. The unreadable module needs a different setup on Windows and on POSIX, and
 * the lost output tests reuse the same folder.
 */
#include "cli_runner.h"
#include "core/error.h"
#include "core/fs.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tandrel {
namespace {

using test::CliOutcome;
using test::runCli;
using test::shown;

class Failures : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = folder_.write("kernel.dll", fixture::pe32(fixture::versionBlock32({4, 0, 10, 0})));
        // The row carries the very version built into the module above, so compare would find
        // nothing to report if the module could be read.
        list_ = folder_.write("list.csv", std::string("d\r\nkernel.dll,4.0.10.0\r\n"));
    }

    // Only joins the path; nothing is created, so it also names files that must be missing.
    std::string in(const std::string& name) const { return fs::joinPath(folder_.path(), name); }

    test::TempFolder folder_;
    std::string module_, list_;
};

TEST_F(Failures, EachReasonAPathCannotBeOpenedHasItsOwnWords)
{
    // A missing file in an existing folder is "File not found", but a missing parent, or a file
    // used as a folder, is "Invalid filename". POSIX gives the same error number for a missing
    // file and a missing parent, so the words cannot come from that number alone.
    const struct {
        std::string path;
        std::string message;
    } shared[] = {
        {in("gone.dll"), "File not found"},
        {fs::joinPath(in("gone"), "x.dll"), "Invalid filename"},
        {fs::joinPath(module_, "x.dll"), "Invalid filename"},
        {folder_.path(), "is a folder, not a file"},
    };
    std::vector<std::pair<std::string, std::string>> cases;
    for (const auto& c : shared)
        cases.emplace_back(c.path, c.message);
        // POSIX's own reasons; what a name too long gives on Windows is the file system's affair
        // (under Wine, "File not found").
#ifndef _WIN32
    const std::string loop = in("loop.dll");
    // The link's relative target is its own name, so following it never ends and the system gives
    // up with error 40.
    std::filesystem::create_symlink("loop.dll", loop);
    cases.emplace_back(loop, "I/O error 40 (Too many levels of symbolic links)");
    // With its extension the name has 304 bytes, more than the 255 that common Linux file systems
    // allow for one name.
    cases.emplace_back(in(std::string(300, 'n') + ".dll"), "I/O error 36 (File name too long)");
#endif
    for (const auto& [path, message] : cases) {
        // The good module comes after the bad path, and the exact comparison of both streams shows
        // that it is still printed and that nothing else is.
        const CliOutcome r = runCli({"version", path, module_});
        EXPECT_EQ(r.status, 2) << path;
        EXPECT_EQ(r.out, shown(module_) + "\t4.0.10.0\n") << path;
        EXPECT_EQ(r.err, "tandrel-cli: " + shown(path) + ": " + message + "\n") << path;
    }
}

#ifdef _WIN32
// Windows keeps a module from the CLI by another program's sharing, not by its rights.
TEST_F(Failures, AModuleThatCannotBeReadShowsItsDateButFails)
{
    // A share mode of 0 refuses every other open of the file until the handle is closed, so all
    // three commands have to run before CloseHandle.
    const HANDLE held = ::CreateFileW(toWide(module_).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string violation = "I/O error 32 (" + systemErrorText(ERROR_SHARING_VIOLATION) + ")";
    const CliOutcome version = runCli({"version", module_});
    const CliOutcome scan = runCli({"scan", folder_.path()});
    const CliOutcome compare = runCli({"compare", folder_.path(), list_});
    ::CloseHandle(held);
    EXPECT_EQ(version.status, 2);
    EXPECT_NE(version.out.find(shown(module_) + "\t"), std::string::npos);
    EXPECT_EQ(version.err, "tandrel-cli: " + shown(module_) + ": " + violation + "\n");
    EXPECT_EQ(scan.status, 2);
    // A search that may match only at position 0 is a test for a prefix: the empty description
    // line, then the module's row. What follows the comma is left open, since it is the file's
    // date.
    EXPECT_EQ(scan.out.rfind("\r\nkernel.dll,", 0), 0u);
    EXPECT_EQ(compare.status, 2);
    EXPECT_EQ(compare.err, "tandrel-cli: " + shown(module_) + ": " + violation + "\n 1 difference\n");
}
#else
TEST_F(Failures, AModuleThatCannotBeReadShowsItsDateButFails)
{
    // Root reads every file: run as nobody then. Nobody need not reach the build (a checkout
    // in root's home), so nobody runs a copy of the program from a folder it can reach.
    std::vector<std::string> asNobody;
    std::string program = TANDREL_CLI_PATH;
    const test::TempFolder programFolder;
    if (::geteuid() == 0) {
        if (!std::filesystem::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "root reads every file, and there is no setpriv to run as nobody";
        // The user and group 65534 are the customary nobody. Clearing the supplementary groups
        // matters too, since root's groups could still grant access.
        asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups"};
        program = programFolder.path() + "/tandrel-cli";
        std::filesystem::copy_file(TANDREL_CLI_PATH, program);
        using std::filesystem::perms;
        // Nobody needs execute permission to reach a file inside a folder and read permission to
        // list it, which scan and compare do.
        const perms reachable = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read
            | perms::others_exec;
        std::filesystem::permissions(programFolder.path(), reachable);
        std::filesystem::permissions(folder_.path(), reachable);
        std::vector<std::string> reach = asNobody;
        // Tries the access as nobody before relying on it: a parent of the temporary folders may
        // still bar the way, and the test then skips instead of failing for the wrong reason.
        reach.insert(reach.end(), {"test", "-x", program, "-a", "-x", folder_.path()});
        if (test::runProcess("setpriv", reach).status != 0)
            GTEST_SKIP() << "nobody cannot reach the temporary folder " << programFolder.path();
    }
    // Done only after the copy and the trial run, so that the module is the one thing nobody
    // cannot read.
    std::filesystem::permissions(module_, std::filesystem::perms::none);
    // Hides test::runCli for the rest of the test, so the calls read alike whether the program
    // runs directly or behind setpriv.
    const auto runCli = [&](const std::vector<std::string>& arguments) {
        if (asNobody.empty())
            return test::runProcess(program, arguments, test::inLocale());
        // setpriv takes its own options first, then the program, then the program's arguments.
        std::vector<std::string> words = asNobody;
        words.push_back(program);
        words.insert(words.end(), arguments.begin(), arguments.end());
        return test::runProcess("setpriv", words, test::inLocale());
    };
    const CliOutcome version = runCli({"version", module_});
    EXPECT_EQ(version.status, 2);
    EXPECT_NE(version.out.find(module_ + "\t"), std::string::npos);
    EXPECT_EQ(version.err, "tandrel-cli: " + module_ + ": File access denied\n");
    const CliOutcome scan = runCli({"scan", folder_.path()});
    EXPECT_EQ(scan.status, 2);
    EXPECT_EQ(scan.out.rfind("\r\nkernel.dll,", 0), 0u);
    const CliOutcome compare = runCli({"compare", folder_.path(), list_});
    EXPECT_EQ(compare.status, 2);
    EXPECT_EQ(compare.err, "tandrel-cli: " + module_ + ": File access denied\n 1 difference\n");
}
#endif

class LostOutput : public Failures {
protected:
    // Command lines that each have something to write to standard output. The list for compare
    // holds a description and no rows, so kernel.dll counts as a difference and there is a line to
    // lose.
    std::vector<std::vector<std::string>> verbs() const
    {
        return {
            {"version", module_},
            {"scan", folder_.path()},
            {"scan", "--json", folder_.path()},
            {"compare", folder_.path(), folder_.write("other.csv", std::string("d\r\n"))},
            {"--help"},
        };
    }
};

TEST_F(LostOutput, AFullDeviceIsAnError)
{
    if (test::onWindows)
        GTEST_SKIP() << "Windows has no device that is always full";
    test::ProcessOptions options = test::inLocale();
    // Linux lets this device be opened but fails each write with error 28, so the error shows up
    // only when the program writes or flushes.
    options.outputFile = "/dev/full";
    for (const auto& arguments : verbs()) {
        const CliOutcome full = runCli(arguments, options);
        EXPECT_EQ(full.status, 2) << arguments[0];
        // Searched for, not compared whole, because a verb may have other lines for standard
        // error, such as the count that compare prints.
        EXPECT_NE(full.err.find("tandrel-cli: standard output: I/O error 28 (No space left on device)\n"),
                  std::string::npos)
            << arguments[0] << ": " << full.err;
    }
}

// On POSIX a write to a pipe without a reader raises SIGPIPE, which by default ends the process
// silently. Status 2 and a message require the failure to come back as an ordinary write error.
// Its number is left out of the check because this test runs on Windows as well.
TEST_F(LostOutput, APipeNobodyReadsIsAnError)
{
    test::ProcessOptions options = test::inLocale();
    options.outputClosed = true;
    for (const auto& arguments : verbs()) {
        const CliOutcome r = runCli(arguments, options);
        EXPECT_EQ(r.status, 2) << arguments[0];
        EXPECT_NE(r.err.find("tandrel-cli: standard output: I/O error "), std::string::npos)
            << arguments[0] << ": " << r.err;
    }
}

} // namespace
} // namespace tandrel
