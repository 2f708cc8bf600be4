// Runs the built tandrel-cli through the shell and collects what it wrote.
#pragma once

#include "support/temp_folder.h"

#include <cstdio>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tandrel::test {

struct CliOutcome {
    std::string out;
    std::string err;
    int status = -1;
};

inline std::string shellWord(const std::string& text)
{
    std::string q = "'";
    for (const char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// arguments are shell words, already quoted where needed; program is the built one unless given.
inline CliOutcome runCli(const std::string& arguments,
                         const std::string& environment = "LC_ALL=C.UTF-8 TZ=UTC",
                         const std::string& program = TANDREL_CLI_PATH)
{
    const TempFolder errFolder;
    const std::string errPath = errFolder.write("err");
    const std::string command =
        environment + " " + shellWord(program) + " " + arguments + " 2>" + shellWord(errPath);
    CliOutcome r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            r.out.append(buffer, n);
        const int raw = ::pclose(pipe);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    r.err = errFolder.read("err");
    return r;
}

// Standard output a pipe whose reading end is already closed, SIGPIPE ignored: every
// write fails with EPIPE. Returns the exit status.
inline int runCliIntoClosedPipe(const std::string& arguments)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    ::close(ends[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGPIPE, SIG_IGN);
        ::dup2(ends[1], STDOUT_FILENO);
        const std::string command = "exec " + shellWord(TANDREL_CLI_PATH) + " " + arguments + " 2>/dev/null";
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace tandrel::test
