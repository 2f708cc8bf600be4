// The version reader against a floor that only opens each file, reads its first
// 4 KiB and closes it, over 10,000 generated modules on a warm cache.
#include "core/fs.h"
#include "core/version/version_reader.h"
#include "support/module_builder.h"

#include "harness/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace tandrel;

constexpr int moduleCount = 10000;

// The modules: PE32 with the resources past the first 4 KiB, PE32+, NE and LE.
struct Modules {
    fixture::TempFolder folder;
    std::vector<std::string> paths;

    Modules()
    {
        for (int i = 0; i < moduleCount; ++i) {
            const FileVersion v{static_cast<std::uint16_t>(i % 7), static_cast<std::uint16_t>(i % 100), static_cast<std::uint16_t>(i), 1};
            fixture::Bytes bytes;
            std::string name;
            switch (i % 10) {
            case 0: case 1: case 2: case 3:
                bytes = fixture::buildPe({.resources = {{.language = 0x0407, .data = fixture::versionBlock32(v)},
                                                        {.type = 14, .data = fixture::Bytes(300, 1)}},
                                          .codeSize = 0x6000})
                            .bytes;
                name = "module" + std::to_string(i) + ".dll";
                break;
            case 4: case 5: case 6:
                bytes = fixture::pe32Plus(fixture::versionBlock32(v));
                name = "module" + std::to_string(i) + ".exe";
                break;
            case 7: case 8:
                bytes = fixture::ne(fixture::versionBlock16(v));
                name = "module" + std::to_string(i) + ".drv";
                break;
            default:
                bytes = fixture::le(fixture::versionBlock16(v));
                name = "module" + std::to_string(i) + ".vxd";
                break;
            }
            paths.push_back(folder.write(name, bytes));
        }
    }
};

const Modules& modules()
{
    static const Modules m;
    return m;
}

void reportFiles(benchmark::State& state)
{
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * moduleCount,
                                                   benchmark::Counter::kIsRate);
}

void floorOpenRead4k(benchmark::State& state)
{
    const auto& m = modules();
    char buffer[4096];
    for (auto _ : state) {
        for (const auto& path : m.paths) {
            int err = 0;
            const auto file = fs::ReadOnlyFile::open(path, err);
            benchmark::DoNotOptimize(file ? file->readAt(0, buffer, sizeof buffer) : 0);
        }
    }
    reportFiles(state);
}

void readVersions(benchmark::State& state)
{
    const auto& m = modules();
    for (auto _ : state) {
        for (const auto& path : m.paths) {
            const auto found = readFileVersion(path, 0x0409);
            if (!found) {
                state.SkipWithError(("no version in " + path).c_str());
                return;
            }
            benchmark::DoNotOptimize(found->build);
        }
    }
    reportFiles(state);
}

BENCHMARK(floorOpenRead4k)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(readVersions)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    modules();
    tandrel::bench::RatioReporter reporter("floorOpenRead4k", "readVersions", moduleCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
