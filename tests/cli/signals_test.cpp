#include "cli/signals.h"
#include "core/fs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tandrel::cli {
namespace {

// Ctrl+C or a kill in the middle of writing a list leaves neither a temporary nor a changed
// target, and still ends the program by that signal.
TEST(Signals, ATerminationRemovesTheTemporaryOfAnUnfinishedReplacement)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows ends a program by a console event, not a signal, and a process cannot fork";
#else
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        test::TempFolder temp;
        const std::string target = temp.write("list.csv", std::string("old\r\n"));
        const pid_t child = ::fork();
        if (child == 0) {
            removeTemporariesOnTermination();
            fs::ReplacementFile other(temp.path() + "/other.csv");
            fs::ReplacementFile file(target);
            file.write("new\r\n");
            ::raise(sig);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"list.csv"});
        EXPECT_EQ(temp.read("list.csv"), "old\r\n");
    }
#endif
}

} // namespace
} // namespace tandrel::cli
