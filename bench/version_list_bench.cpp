// Loading and comparing a version list against the grid's cells: 100,000 entries over
// 100,000 rows and 10,000 over 10,000. With the names found through an index the time
// grows with the size, so the ratio of the two should stay near 10.
#include "core/cell_store.h"
#include "core/differs.h"
#include "core/text_file.h"
#include "core/version_list.h"
#include "core/version_list_merge.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <sys/resource.h>

namespace {

using namespace tandrel;

// A scanned folder of n modules, and a list saved from it earlier: every 50th
// version changed since, every 100th module new, every 100th listed one gone.
struct Case {
    test::TempFolder folder;
    std::string listPath;
    CellStore cells{columnCount, 1};

    explicit Case(int n)
    {
        cells.setRowCount(n + 1);
        writeTitles(cells);
        for (int i = 0; i < n; ++i)
            writeScannedRow(cells, i, "module" + std::to_string(i) + ".dll",
                            "1." + std::to_string(i % 7) + "." + std::to_string(i) + ".3");
        std::string list = "saved before the update\r\n";
        // Listed from the end, so that no entry finds its row where the last one stopped.
        for (int i = n - 1; i >= 0; --i) {
            const int listed = i % 100 == 99 ? n + i : i;
            const std::string version = "1." + std::to_string(listed % 7) + "." + std::to_string(listed)
                + (i % 50 == 7 ? ".2" : ".3");
            list += FormatVersionListLine("module" + std::to_string(listed) + ".dll", version) + "\r\n";
        }
        listPath = folder.path() + "/list.csv";
        std::ofstream(listPath, std::ios::binary) << list;
    }
};

Case& smallCase()
{
    static Case c(10000);
    return c;
}

Case& largeCase()
{
    static Case c(100000);
    return c;
}

// Each pass is a load as the user makes it again and again: the rows the last load
// appended go first, then the list is merged anew.
void load(benchmark::State& state, Case& c)
{
    int differing = 0;
    for (auto _ : state)
        differing = loadVersionList(c.cells, c.listPath);
    state.counters["differing"] = differing;
}

void load10000(benchmark::State& state)
{
    load(state, smallCase());
}

void load100000(benchmark::State& state)
{
    load(state, largeCase());
}

// The floor: reading and splitting the 100,000 lines alone.
void readOnly100000(benchmark::State& state)
{
    for (auto _ : state) {
        TextFileReader reader(largeCase().listPath);
        reader.readLine();
        std::size_t bytes = 0;
        while (!reader.atEnd())
            bytes += ParseVersionListLine(reader.readLine()).version.size();
        benchmark::DoNotOptimize(bytes);
    }
}

// A single plain pass over the cells, for scale: what the caches alone make of ten
// times the rows.
void count(benchmark::State& state, Case& c)
{
    loadVersionList(c.cells, c.listPath);
    for (auto _ : state)
        benchmark::DoNotOptimize(countDifferingRows(c.cells));
}

void count10000(benchmark::State& state)
{
    count(state, smallCase());
}

void count100000(benchmark::State& state)
{
    count(state, largeCase());
}

BENCHMARK(count10000)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.2);
BENCHMARK(count100000)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.2);
BENCHMARK(load10000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2);
BENCHMARK(readOnly100000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2);
BENCHMARK(load100000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2);

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class LoadReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto small = seconds_.find("load10000");
        const auto large = seconds_.find("load100000");
        if (small == seconds_.end() || large == seconds_.end())
            return;
        std::printf("load 10,000 entries over 10,000 rows: %.4f s\n", small->second);
        std::printf("load 100,000 entries over 100,000 rows: %.4f s (target at most 0.3 s)\n", large->second);
        std::printf("ratio: %.2f (target at most 12)\n", large->second / small->second);
        const auto countSmall = seconds_.find("count10000");
        const auto countLarge = seconds_.find("count100000");
        if (countSmall != seconds_.end() && countLarge != seconds_.end())
            std::printf("ratio of one plain pass over the cells, 100,000 rows to 10,000: %.2f\n",
                        countLarge->second / countSmall->second);
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    smallCase();
    largeCase();
    const long before = peakKiB();
    LoadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("peak RSS with both grids built: %ld KiB\n", before);
    std::printf("peak RSS after the 100,000 loads: %ld KiB\n", peakKiB());
    benchmark::Shutdown();
    return 0;
}
