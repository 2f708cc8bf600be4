// What only a POSIX system can put in the CLI's way: a terminal on standard output, a FIFO
// among the paths, a folder mounted a second time inside the tree.
#include "cli_runner.h"
#include "core/fs.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tandrel {
namespace {

using test::CliOutcome;
using test::runCli;

// The CLI run with standard output on a pseudo-terminal: what reached the terminal, and the status.
std::pair<std::string, int> runOnTerminal(const std::vector<std::string>& arguments)
{
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return {"forkpty failed", -1};
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(TANDREL_CLI_PATH)};
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("TZ", "UTC", 1);
        ::execv(TANDREL_CLI_PATH, argv.data());
        ::_exit(127);
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            seen.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the program has closed the terminal
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {seen, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(ScanToTerminal, PlantedNamesAreEscapedThereAndKeptWholeInAPipe)
{
    test::TempFolder folder;
    const std::string planted = "x\x1b]0;PWNED\a\x1b[2Jy.dll";
    folder.write(planted, fixture::pe32(fixture::versionBlock32({1, 2, 3, 4})));
    folder.write("sub\x1b[2J/in.dll", fixture::pe32(fixture::versionBlock32({5, 6, 7, 8})));

    const auto [shown, status] = runOnTerminal({"scan", "-r", "-d", "d\x1b[2J", folder.path()});
    if (status == -1 && shown == "forkpty failed")
        GTEST_SKIP() << "no pseudo-terminal here (a chroot without /dev/pts)";
    EXPECT_EQ(status, 0) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\a'), std::string::npos) << shown;
    // The terminal turns each line end into CR LF, the list's own CR included.
    EXPECT_NE(shown.find("x\\033]0;pwned\\a\\033[2jy.dll,1.2.3.4"), std::string::npos) << shown;
    EXPECT_NE(shown.find("sub\\033[2j/in.dll,5.6.7.8"), std::string::npos) << shown;
    EXPECT_EQ(shown.rfind("d\\033[2J", 0), 0u) << shown;

    const CliOutcome piped = runCli({"scan", "-r", folder.path()});
    EXPECT_EQ(piped.out, "\r\nx\x1b]0;pwned\a\x1b[2jy.dll,1.2.3.4\r\nsub\x1b[2j/in.dll,5.6.7.8\r\n");
}

TEST(VersionOfNonFiles, AFifoOrADeviceIsAnErrorNamingItsKind)
{
    test::TempFolder folder;
    const std::string fifo = fs::joinPath(folder.path(), "pipe.dll");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string module = folder.write("m.dll", fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
    const CliOutcome r = runCli({"version", fifo, module, "/dev/null"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, module + "\t1.0.0.0\n");
    EXPECT_EQ(r.err,
              "tandrel-cli: " + fifo
                  + ": Is a FIFO, not a file\ntandrel-cli: /dev/null: Is a device, not a file\n");
    const CliOutcome details = runCli({"details", "--json", fifo});
    EXPECT_EQ(details.status, 2);
    EXPECT_EQ(details.err, "tandrel-cli: " + fifo + ": Is a FIFO, not a file\n");
    EXPECT_EQ(nlohmann::json::parse(details.out)["files"].size(), 0u);
}

// A shell in a mount namespace of its own, so that the mounts end with it; false when the
// system gives none (no privilege, no unshare).
bool inOwnMounts(const std::string& script, CliOutcome& outcome)
{
    if (::access("/usr/bin/unshare", X_OK) != 0)
        return false;
    // A chroot, whose root is no mount point, has no namespace to give either.
    if (test::runProcess("/usr/bin/unshare", {"-m", "/bin/true"}).status != 0)
        return false;
    outcome = test::runProcess("/usr/bin/unshare", {"-m", "/bin/sh", "-c", script, TANDREL_CLI_PATH},
                               test::inLocale());
    return outcome.status != 99;
}

TEST(RecursiveListing, AFolderMountedTwiceIsListedOnce)
{
    test::TempFolder folder;
    folder.write("a/m.dll", fixture::pe32(fixture::versionBlock32({1, 0, 0, 0})));
    folder.makeFolder("b/again");
    folder.makeFolder("a/loop");
    const std::string top = folder.path();
    // a shows again under b/again, and a holds itself under a/loop, each a bind mount.
    const std::string script = "mount --bind '" + top + "/a' '" + top + "/b/again' && mount --bind '" + top
        + "/a' '" + top + "/a/loop' || exit 99; \"$0\" scan -r '" + top + "' && \"$0\" version -r '" + top
        + "'";
    CliOutcome r;
    if (!inOwnMounts(script, r))
        GTEST_SKIP() << "no mount namespace here: " << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\r\na/m.dll,1.0.0.0\r\n" + fs::joinRelative(top, "a/m.dll") + "\t1.0.0.0\n");
}

} // namespace
} // namespace tandrel
