// 10,000 modules in the page cache: the command line's version verb against a loop that
// only opens each file, reads its first 4 KiB and closes it, and against the version
// reader called one file after another. Each pass runs all three side by side, so that
// every ratio comes from one run; the repetitions give the spread.
#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/verbs.h"
#include "core/fs.h"
#include "core/short_date.h"
#include "core/version_text.h"
#include "support/environment.h"
#include "support/module_builder.h"
#include "support/temp_folder.h"

#include "harness/timed.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace tandrel;

constexpr int moduleCount = 10000;

struct Modules {
    test::TempFolder folder;
    std::vector<std::string> paths;

    Modules()
    {
        for (int i = 0; i < moduleCount; ++i) {
            const FileVersion v{1, static_cast<std::uint16_t>(i % 7), static_cast<std::uint16_t>(i), 3};
            const auto bytes = (i % 2) ? fixture::pe32Plus(fixture::versionBlock32(v))
                                       : fixture::pe32(fixture::versionBlock32(v));
            paths.push_back(folder.write("module" + std::to_string(i) + ".dll", bytes));
        }
    }
};

const Modules& modules()
{
    static const Modules m;
    return m;
}

using bench::timed;
using bench::Times;

void openReadCloseLoop()
{
    char buffer[4096];
    for (const auto& path : modules().paths) {
        int err = 0;
        const auto file = fs::ModuleFile::open(path, err);
        benchmark::DoNotOptimize(file ? file->readAt(0, buffer, sizeof buffer) : 0);
    }
}

void bareReader()
{
    for (const auto& path : modules().paths)
        benchmark::DoNotOptimize(moduleText(path, 0x0409, shortDateText).text.data());
}

// The verb as the program runs it, its rows written to a file; setting as TANDREL_READ_AHEAD.
bool cliVersion(const char* setting)
{
    tandrel::test::setEnvironment("TANDREL_READ_AHEAD", setting);
    // Parsed once, as the program parses its command line before the verb runs.
    static const cli::Arguments arguments = [] {
        cli::Arguments a;
        a.verb = cli::Verb::version;
        a.operands = modules().paths;
        return a;
    }();
    std::FILE* sink = std::tmpfile();
    cli::CheckedOutput out(sink);
    const int status = cli::runVersion(arguments, out);
    out.flush();
    std::fclose(sink);
    tandrel::test::setEnvironment("TANDREL_READ_AHEAD", nullptr);
    return status == 0;
}

void CliVersionAgainstOpenReadClose(benchmark::State& state)
{
    modules();
    openReadCloseLoop(); // warm the cache
    Times loop, reader, cli, cli8;
    for (auto _ : state) {
        const Times l = timed(openReadCloseLoop);
        const Times r = timed(bareReader);
        bool ok = true;
        const Times c = timed([&] { ok = cliVersion(nullptr) && ok; });
        const Times c8 = timed([&] { ok = cliVersion("8") && ok; });
        if (!ok)
            state.SkipWithError("the version verb failed");
        loop.wall += l.wall, loop.cpu += l.cpu;
        reader.wall += r.wall, reader.cpu += r.cpu;
        cli.wall += c.wall, cli.cpu += c.cpu;
        cli8.wall += c8.wall, cli8.cpu += c8.cpu;
    }
    state.counters["reader_to_loop"] = reader.wall / loop.wall;
    state.counters["cli_to_loop"] = cli.wall / loop.wall;
    state.counters["cli_cpu_to_loop"] = cli.cpu / loop.cpu;
    state.counters["cli8_to_loop"] = cli8.wall / loop.wall;
    state.counters["cli8_cpu_to_loop"] = cli8.cpu / loop.cpu;
}

BENCHMARK(CliVersionAgainstOpenReadClose)
    ->Iterations(5)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
