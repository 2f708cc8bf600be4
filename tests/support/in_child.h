// Runs a test's body in a forked child, for limits and identities (a memory limit, another
// user) that must not touch the test process.
#pragma once

#ifndef _WIN32

#include <exception>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace tandrel::test {

// The text body returned, or "threw ..." with what it threw.
inline std::string inChild(const std::function<std::string()>& body)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        std::string out;
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("threw ") + e.what();
        }
        [[maybe_unused]] const auto written = ::write(ends[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(ends[0]);
    ::waitpid(pid, nullptr, 0);
    return out;
}

} // namespace tandrel::test

#endif
