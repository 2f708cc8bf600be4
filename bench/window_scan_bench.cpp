// The window's first scan of a folder of 100,000 modules, met as a user meets it: the
// program started in the folder, timed from its start to " Processed all files", against
// tandrel-cli scan over the same files. Each run is a process of its own, so that the
// peak memory is that of one window (or one CLI) and nothing else: the window is this
// program again, started with --window-child, which does what the program's main does
// and quits once the scan has ended.
// Every window needs a clean start: no settings file from an earlier run (one remembering
// a folder since deleted stops the start at an error box), and none left behind. So the
// window runs from a copy of this program in a temporary folder, where its settings file
// comes and goes with that folder.
#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"
#include "platform/qt/thin_frame_edit.h"
#include "support/environment.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"
#include "tools/generated_modules.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int moduleCount = 100000;
constexpr char childFlag[] = "--window-child";

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The program's main, with a hook on the status box: the moments it shows the scan's first
// progress and its end go down the pipe on descriptor 3, and the program quits at the end.
int windowChild(int argc, char** argv)
{
    alarm(300); // a scan that never ends must not hang the suite
    tandrel::TandrelApplication app(argc, argv);
    bool started = false;
    return tandrel::runProgram(app, [&app, &started](tandrel::TForm1& form) {
        QObject::connect(widgetOf(form.Status), &QLineEdit::textChanged, &app,
                         [&app, &started](const QString& text) {
                             const bool end = text == " Processed all files" || text == " Scanning aborted";
                             if (started && !end)
                                 return;
                             const double at = now();
                             const char kind = !started ? 'S' : text == " Processed all files" ? 'P' : 'A';
                             started = true;
                             if (write(3, &kind, 1) != 1 || write(3, &at, sizeof at) != sizeof at)
                                 std::_Exit(3);
                             if (end)
                                 app.quit();
                         });
    });
}

struct Run {
    double seconds = 0; // start to the end of the scan (the CLI: to its exit)
    double scanSeconds = 0; // the scan's first progress to its end
    double exitSeconds = 0;
    long peakKiB = 0;
    std::string error;
};

// Starts argv in folder with HOME an empty folder (no remembered folder moves the window
// elsewhere) and standard output discarded.
Run runProcess(const std::string& folder, const std::string& home, std::vector<std::string> args, bool window)
{
    Run run;
    int pipeFds[2] = {-1, -1};
    if (window && pipe(pipeFds) != 0) {
        run.error = std::strerror(errno);
        return run;
    }
    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        tandrel::test::setEnvironment("HOME", home.c_str());
        tandrel::test::setEnvironment("XDG_CONFIG_HOME", nullptr);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        if (window) {
            close(pipeFds[0]);
            dup2(pipeFds[1], 3);
        }
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (window)
        close(pipeFds[1]);
    char kind = 0;
    double startOfScan = 0;
    double endOfScan = 0;
    if (window) {
        char k = 0;
        double at = 0;
        while (read(pipeFds[0], &k, 1) == 1 && read(pipeFds[0], &at, sizeof at) == sizeof at) {
            kind = k;
            (k == 'S' ? startOfScan : endOfScan) = at;
        }
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double end = now();
    if (window)
        close(pipeFds[0]);
    run.exitSeconds = end - start;
    run.seconds = window ? endOfScan - start : run.exitSeconds;
    run.scanSeconds = window ? endOfScan - startOfScan : run.exitSeconds;
    run.peakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.error = args[0] + " ended with status " + std::to_string(status);
    else if (window && (startOfScan == 0 || kind != 'P'))
        run.error = "the window's scan did not report its end";
    return run;
}

std::string selfPath;

struct Folders {
    tandrel::test::TempFolder modules;
    tandrel::test::TempFolder home;
    tandrel::test::TempFolder programFolder;
    std::string program = programFolder.path() + "/window_scan_bench";
    Folders()
    {
        tandrel::bench::makeModules(modules.path(), moduleCount, true);
        std::filesystem::copy_file(selfPath, program);
    }
};

const Folders& folders()
{
    static const Folders f;
    return f;
}

struct Summary {
    double window = 0;
    double windowScan = 0;
    double cli = 0;
    long windowPeakKiB = 0;
    long cliPeakKiB = 0;
    bool done = false;
} summary;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double megabytes(long kib)
{
    return static_cast<double>(kib) * 1024 / 1e6;
}

// Each iteration runs the CLI and the window back to back, so that the ratio is taken
// between neighbours.
void WindowScanAgainstCli(benchmark::State& state)
{
    const auto& f = folders();
    const std::vector<std::string> cli = {TANDREL_CLI_PATH, "scan", "."};
    const std::vector<std::string> window = {f.program, childFlag};
    runProcess(f.modules.path(), f.home.path(), cli, false); // the files into the cache
    std::vector<double> windowTimes;
    std::vector<double> cliTimes;
    std::vector<double> scanTimes;
    std::vector<double> ratios;
    long windowPeak = 0;
    long cliPeak = 0;
    for (auto _ : state) {
        const Run c = runProcess(f.modules.path(), f.home.path(), cli, false);
        const Run w = runProcess(f.modules.path(), f.home.path(), window, true);
        if (!c.error.empty() || !w.error.empty()) {
            state.SkipWithError((c.error.empty() ? w.error : c.error).c_str());
            return;
        }
        state.SetIterationTime(w.seconds);
        windowTimes.push_back(w.seconds);
        scanTimes.push_back(w.scanSeconds);
        cliTimes.push_back(c.seconds);
        ratios.push_back(w.seconds / c.seconds);
        windowPeak = std::max(windowPeak, w.peakKiB);
        cliPeak = std::max(cliPeak, c.peakKiB);
    }
    summary = {median(windowTimes), median(scanTimes), median(cliTimes), windowPeak, cliPeak, true};
    state.counters["cli_s"] = summary.cli;
    state.counters["window_s"] = summary.window;
    state.counters["window_scan_s"] = summary.windowScan;
    state.counters["ratio"] = median(ratios);
    state.counters["window_peak_MB"] = megabytes(windowPeak);
    state.counters["cli_peak_MB"] = megabytes(cliPeak);
}

BENCHMARK(WindowScanAgainstCli)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    tandrel::test::useOffscreenPlatform();
    if (argc >= 2 && std::strcmp(argv[1], childFlag) == 0)
        return windowChild(argc, argv);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 2;
    selfPath.assign(self, static_cast<std::size_t>(length));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows ran from a copy: a settings file here would move the next window started from
    // this program to the folder it remembers.
    if (std::filesystem::remove(selfPath + ".INI")) {
        std::fprintf(stderr, "a settings file was left beside %s (now removed)\n", selfPath.c_str());
        return 1;
    }
    if (summary.done) {
        std::printf("window, start to the end of the scan of %d modules: %.3f s; tandrel-cli scan: %.3f s\n",
                    moduleCount, summary.window, summary.cli);
        std::printf("ratio: %.2f (target at most 1.3)\n", summary.window / summary.cli);
        // Start-up waits for the wait timer's first tick, 500 ms, before it scans.
        std::printf("the scan alone, its first progress to its end: %.3f s, ratio %.2f; start-up to the scan "
                    "%.3f s\n",
                    summary.windowScan, summary.windowScan / summary.cli,
                    summary.window - summary.windowScan);
        std::printf("peak RSS: window %.1f MB (target at most 80), tandrel-cli %.1f MB\n",
                    megabytes(summary.windowPeakKiB), megabytes(summary.cliPeakKiB));
    }
    return 0;
}
