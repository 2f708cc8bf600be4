#include "cli_runner.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace tandrel {
namespace {

using test::CliOutcome;
using test::runCli;
using test::shellWord;

class Failures : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = folder_.write("kernel.dll", fixture::pe32(fixture::versionBlock32({4, 0, 10, 0})));
        list_ = folder_.write("list.csv", std::string("d\r\nkernel.dll,4.0.10.0\r\n"));
    }

    test::TempFolder folder_;
    std::string module_, list_;
};

TEST_F(Failures, EachReasonAPathCannotBeOpenedHasItsOwnWords)
{
    const std::string loop = folder_.path() + "/loop.dll";
    std::filesystem::create_symlink("loop.dll", loop);
    const std::string tooLong = folder_.path() + "/" + std::string(300, 'n') + ".dll";
    const std::string missing = folder_.path() + "/gone.dll";
    const std::string inMissing = folder_.path() + "/gone/x.dll";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, "File not found"},
        {inMissing, "Invalid filename"},
        {module_ + "/x.dll", "Invalid filename"},
        {folder_.path(), "is a folder, not a file"},
        {loop, "I/O error 40 (Too many levels of symbolic links)"},
        {tooLong, "I/O error 36 (File name too long)"},
    };
    for (const auto& c : cases) {
        const CliOutcome r = runCli("version " + shellWord(c.path) + " " + shellWord(module_));
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_EQ(r.out, module_ + "\t4.0.10.0\n") << c.path;
        EXPECT_EQ(r.err, "tandrel-cli: " + c.path + ": " + c.message + "\n") << c.path;
    }
}

TEST_F(Failures, AModuleThatCannotBeReadShowsItsDateButFails)
{
    // Root reads every file: run as nobody then. Nobody need not reach the build (a checkout
    // in root's home), so nobody runs a copy of the program from a folder it can reach.
    std::string user = "LC_ALL=C.UTF-8 TZ=UTC";
    std::string program = TANDREL_CLI_PATH;
    const test::TempFolder programFolder;
    if (::geteuid() == 0) {
        if (!std::filesystem::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "root reads every file, and there is no setpriv to run as nobody";
        const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        user = asNobody + "env " + user;
        program = programFolder.path() + "/tandrel-cli";
        std::filesystem::copy_file(TANDREL_CLI_PATH, program);
        using std::filesystem::perms;
        const perms reachable = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read
            | perms::others_exec;
        std::filesystem::permissions(programFolder.path(), reachable);
        std::filesystem::permissions(folder_.path(), reachable);
        const std::string reach =
            asNobody + "test -x " + shellWord(program) + " -a -x " + shellWord(folder_.path());
        if (std::system(reach.c_str()) != 0)
            GTEST_SKIP() << "nobody cannot reach the temporary folder " << programFolder.path();
    }
    std::filesystem::permissions(module_, std::filesystem::perms::none);
    const auto runCli = [&](const std::string& arguments) { return test::runCli(arguments, user, program); };
    const CliOutcome version = runCli("version " + shellWord(module_));
    EXPECT_EQ(version.status, 2);
    EXPECT_NE(version.out.find(module_ + "\t"), std::string::npos);
    EXPECT_EQ(version.err, "tandrel-cli: " + module_ + ": File access denied\n");
    const CliOutcome scan = runCli("scan " + shellWord(folder_.path()));
    EXPECT_EQ(scan.status, 2);
    EXPECT_EQ(scan.out.rfind("\r\nkernel.dll,", 0), 0u);
    const CliOutcome compare = runCli("compare " + shellWord(folder_.path()) + " " + shellWord(list_));
    EXPECT_EQ(compare.status, 2);
    EXPECT_EQ(compare.err, "tandrel-cli: " + module_ + ": File access denied\n 1 difference\n");
}

TEST_F(Failures, ALostWriteToStandardOutputIsAnError)
{
    const std::string verbs[] = {
        "version " + shellWord(module_),
        "scan " + shellWord(folder_.path()),
        "scan --json " + shellWord(folder_.path()),
        "compare " + shellWord(folder_.path()) + " "
            + shellWord(folder_.write("other.csv", std::string("d\r\n"))),
        "--help",
    };
    for (const auto& arguments : verbs) {
        const CliOutcome full = runCli(arguments + " >/dev/full");
        EXPECT_EQ(full.status, 2) << arguments;
        EXPECT_NE(full.err.find("tandrel-cli: standard output: I/O error 28 (No space left on device)\n"),
                  std::string::npos)
            << arguments << ": " << full.err;
        EXPECT_EQ(test::runCliIntoClosedPipe(arguments), 2) << arguments;
    }
}

} // namespace
} // namespace tandrel
