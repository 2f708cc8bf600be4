// Start-up to first paint under a real X server: the program against Qt's hello world built
// the same way, each from its exec to its first paint on the server, taken in turns in one
// run. Both programs end themselves there (bench/startup/first_paint.h). Starts its own Xvfb;
// skips where none can be started.
#include "support/temp_folder.h"
#include "tools/generated_modules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Xvfb gets this environment as it stands; timeStart gives the measured programs an edited copy.
extern char** environ;

namespace {

// Owns both ends of one pipe and closes what is still open, so a throw between creation and the
// last read leaks no descriptor. Copying is deleted because two owners would close the same
// numbers twice.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        // Close-on-exec keeps these two descriptors out of the spawned programs; a child holds
        // only the copy that dup2 puts on the number its file actions name.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        read = fds[0];
        write = fds[1];
    }
    ~Pipe()
    {
        closeWrite();
        if (read >= 0)
            ::close(read);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        // Marks the end as closed, so that the destructor's second call does nothing.
        write = -1;
    }
    // Everything until the other side has closed.
    std::string readAll() const
    {
        std::string text;
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(read, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero is the end of the stream. A read error other than an interruption ends the loop
            // too, and the caller gets what had arrived by then.
            if (n <= 0)
                return text;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
};

// Same clock and same arithmetic as reportAndEnd in the measured programs. CLOCK_MONOTONIC is
// common to the processes of one machine, so a time taken here can be subtracted from one printed
// there.
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// An Xvfb of the benchmark's own, on the display it chose.
class XServer {
public:
    // Does not throw when Xvfb cannot be started or ends early: name_ stays empty, reason_ says
    // why, and the benchmark is skipped. Only a failing pipe throws.
    XServer()
    {
        Pipe display;
        // The display number is written on the inherited end; a descriptor kept open by dup2.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const int displayFd = 3;
        posix_spawn_file_actions_adddup2(&actions, display.write, displayFd);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(displayFd),
                                         "-screen",   "0",          "1280x1024x24",
                                         "-nolisten", "tcp",        "-noreset"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay unchanged until the spawn has
        // returned.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int failed = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawnp returns the error number itself, so the message is made from that value and
        // not from errno.
        if (failed) {
            pid_ = -1;
            reason_ = std::string("cannot start Xvfb: ") + std::strerror(failed);
            return;
        }
        // The parent's own write end has to go first: readAll returns only when no write end is
        // left open, and would otherwise wait forever.
        display.closeWrite();
        // Ready once it has written the number; it closes the pipe when it ends instead.
        std::string number = display.readAll();
        // Xvfb ends the number with a newline: "99\n" becomes "99", and the display name ":99".
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
        if (number.empty()) {
            reason_ = "Xvfb ended before it named a display";
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return;
        }
        name_ = ":" + number;
    }
    ~XServer()
    {
        // A pid of -1 passed to kill would signal every process this user may signal, so a server
        // that never started must return here.
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return !name_.empty(); }
    const std::string& display() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    // Positive only while there is a child to end and reap; both failure paths in the constructor
    // set it back to -1.
    pid_t pid_ = -1;
    std::string name_;
    std::string reason_;
};

// Starts the server on the first call and shares it between the runs. A failed start is kept as
// well, since the optional then holds an XServer that is not running, so later runs skip without
// trying again. Static destruction ends Xvfb when the benchmark exits.
std::optional<XServer>& xServer()
{
    static std::optional<XServer> server;
    if (!server)
        server.emplace();
    return server;
}

struct Start {
    double seconds = 0; // exec to the first paint on the server
    double cpuSeconds = 0; // the process's own, user and system
};

// The last line that is not blank, used to put a program's final stderr message into the
// exception. Empty if the file cannot be opened. A line longer than 511 characters arrives in
// pieces, and only its last piece is kept.
std::string lastLine(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return {};
    std::string line, last;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file)) {
        line = buffer;
        if (line.find_first_not_of(" \n") != std::string::npos)
            last = line;
    }
    std::fclose(file);
    while (!last.empty() && last.back() == '\n')
        last.pop_back();
    return last;
}

struct Places {
    std::string folder; // where the programs start
    std::string runtime; // XDG_RUNTIME_DIR, as a desktop session has one
    std::string log; // the programs' stderr
};

// Runs program in the start folder with the display set, and times it until it reports its
// first paint.
Start timeStart(const std::string& program, const Places& places, const std::string& display)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Inherited values are dropped before the new ones are added, because a name listed twice
        // would leave it to the program's lookup which one counts. WAYLAND_DISPLAY is not set
        // again.
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("QT_QPA_PLATFORM=")
            && !entry.starts_with("WAYLAND_DISPLAY=") && !entry.starts_with("XDG_RUNTIME_DIR="))
            env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("XDG_RUNTIME_DIR=" + places.runtime);
    // Built only after env is complete: another push_back could move the strings and leave these
    // pointers dangling.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    Pipe out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    // Truncated at every start, so lastLine finds only the output of the program that just ran.
    posix_spawn_file_actions_addopen(&actions, 2, places.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, places.folder.c_str());
    pid_t pid = -1;
    // Taken before the spawn, so creating the process and loading the program count as start-up.
    const long long begin = monotonicNs();
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
    // Without this the read below would never see the end of the stream, even after the program
    // has exited.
    out.closeWrite();
    const std::string report = out.readAll();
    int status = 0;
    // wait4 fills this for the one child it reaps, so the CPU time of Xvfb or of earlier runs is
    // not mixed in.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    long long painted = 0;
    // A run counts only if the line was printed and the process exited normally with 0; a crash
    // before the first paint must not become a sample.
    if (std::sscanf(report.c_str(), "first_paint_ns %lld", &painted) != 1 || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program
                                 + " ended without reporting its first paint: " + lastLine(places.log));
    const auto cpu = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    // With begin at 5,000,000,000 ns and painted at 5,120,000,000 ns, seconds is 0.12.
    return {static_cast<double>(painted - begin) / 1e9, cpu(usage.ru_utime) + cpu(usage.ru_stime)};
}

// Takes a copy, so the caller's samples stay in the order they were measured. values must not be
// empty. For 1, 2, 3, 10 it gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Interpolates between the two nearest ranks; values must not be empty. With 30 values and q =
// 0.25, at is 7.25, so the result lies a quarter of the way from values[7] to values[8].
double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    // For q = 1 low is already the last index; the limit keeps high inside the vector.
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// count bind mounts of one folder, each on a folder of its own, in a mount namespace of the
// benchmark's own that the programs it starts inherit, as a container host or a machine with
// many snaps has them: each is a line of the mount table on the same device. Removed again
// when it ends; the namespace keeps them from the rest of the machine meanwhile.
class ManyMounts {
public:
    ManyMounts(const tandrel::test::TempFolder& folder, long long count)
    {
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!ownNamespace)
            throw std::runtime_error(std::string("skipped: no mount namespace of its own: ")
                                     + std::strerror(errno));
        const std::string source = folder.makeFolder("mounted");
        for (long long i = 0; i < count; ++i) {
            std::string target = folder.makeFolder("mounts/" + std::to_string(i));
            if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
                throw std::runtime_error("bind mount " + std::to_string(i) + ": " + std::strerror(errno));
            targets_.push_back(std::move(target));
        }
    }
    ~ManyMounts()
    {
        for (const auto& target : targets_)
            ::umount2(target.c_str(), MNT_DETACH);
    }
    ManyMounts(const ManyMounts&) = delete;
    ManyMounts& operator=(const ManyMounts&) = delete;

private:
    std::vector<std::string> targets_;
};

// range(0): modules in the folder the programs start in (their current folder); range(1):
// mounts added to the mount table.
void firstPaintAgainstHelloWorld(benchmark::State& state)
{
    auto& server = xServer();
    if (!server->running()) {
        state.SkipWithError(("skipped: no X server: " + server->reason()).c_str());
        return;
    }
    tandrel::test::TempFolder folder;
    const Places start{folder.makeFolder("start"), folder.makeFolder("runtime"),
                       folder.path() + "/stderr.txt"};
    ::chmod(start.runtime.c_str(), 0700);
    if (state.range(0) > 0)
        tandrel::bench::makeModules(start.folder, static_cast<int>(state.range(0)), true);
    std::optional<ManyMounts> mounts;
    if (state.range(1) > 0)
        mounts.emplace(folder, state.range(1));

    // Both once first: the libraries and fonts in the page cache for either.
    for (int i = 0; i < 2; ++i) {
        timeStart(TANDREL_HELLO_PATH, start, server->display());
        timeStart(TANDREL_FIRST_PAINT_PATH, start, server->display());
    }
    std::vector<double> hello, program, ratios, helloCpu, programCpu;
    bool helloFirst = true;
    for (auto _ : state) {
        // In turns, each first every other time: a machine that slows down meanwhile
        // weighs on both alike.
        Start h, p;
        if (helloFirst) {
            h = timeStart(TANDREL_HELLO_PATH, start, server->display());
            p = timeStart(TANDREL_FIRST_PAINT_PATH, start, server->display());
        } else {
            p = timeStart(TANDREL_FIRST_PAINT_PATH, start, server->display());
            h = timeStart(TANDREL_HELLO_PATH, start, server->display());
        }
        helloFirst = !helloFirst;
        hello.push_back(h.seconds);
        program.push_back(p.seconds);
        ratios.push_back(p.seconds / h.seconds);
        helloCpu.push_back(h.cpuSeconds);
        programCpu.push_back(p.cpuSeconds);
        state.SetIterationTime(p.seconds);
    }
    const double ratio = median(program) / median(hello);
    state.counters["hello_ms"] = median(hello) * 1e3;
    state.counters["tandrel_ms"] = median(program) * 1e3;
    state.counters["ratio"] = ratio;
    state.counters["ratio_q1"] = quantile(ratios, 0.25);
    state.counters["ratio_q3"] = quantile(ratios, 0.75);
    state.counters["hello_cpu_ms"] = median(helloCpu) * 1e3;
    state.counters["tandrel_cpu_ms"] = median(programCpu) * 1e3;
    std::printf("first paint, %lld modules in the start folder, %lld mounts more: tandrel %.1f ms (cpu "
                "%.1f), hello world "
                "%.1f ms (cpu %.1f), ratio %.2f (pairs' quartiles %.2f to %.2f, %zu pairs; target at "
                "most %.2f)\n",
                static_cast<long long>(state.range(0)), static_cast<long long>(state.range(1)),
                median(program) * 1e3, median(programCpu) * 1e3, median(hello) * 1e3, median(helloCpu) * 1e3,
                ratio, quantile(ratios, 0.25), quantile(ratios, 0.75), ratios.size(),
                state.range(0) == 0 && state.range(1) == 0 ? 1.2 : 1.3);
}

// Turns an exception from the pipe, a spawn or a program that did not report into an error of this
// one run; left uncaught, it would end the process before the remaining runs.
void FirstPaintAgainstHelloWorld(benchmark::State& state)
{
    try {
        firstPaintAgainstHelloWorld(state);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

BENCHMARK(FirstPaintAgainstHelloWorld)
    ->ArgNames({"modules", "mounts"})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({0, 16000})
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
