// The version reader against a floor that only opens each file, reads its first
// 4 KiB and closes it, on a warm cache: over 10,000 generated modules with a version,
// and over 10,000 files without one (data files and modules that lack the resource),
// where the Version column's text is the date.
#include "core/fs.h"
#include "core/version/version_reader.h"
#include "core/version_text.h"
#include "support/module_builder.h"

#include "harness/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tandrel;

// Two sets of generated files are each built once and then shared by a pair of benchmarks: a floor
// that opens and reads 4 KiB, and the real work, readFileVersion on the first set and moduleText
// on the second. main builds both sets before any benchmark runs, so writing 20,000 files stays
// out of the timings, and then gives RatioReporter the pairs of names to compare. This constant
// sizes both sets and also feeds the files/s rate, so the two have to stay in step.
constexpr int moduleCount = 10000;

// The modules: PE32 with the resources past the first 4 KiB, PE32+, NE and LE.
struct Modules {
    test::TempFolder folder;
    std::vector<std::string> paths;

    Modules()
    {
        for (int i = 0; i < moduleCount; ++i) {
            // The third number is i itself, so no two modules share a version; i = 1234 gives 2,
            // 34, 1234, 1. The casts lose nothing while moduleCount stays at or below 65,536.
            const FileVersion v{static_cast<std::uint16_t>(i % 7), static_cast<std::uint16_t>(i % 100),
                                static_cast<std::uint16_t>(i), 1};
            fixture::Bytes bytes;
            std::string name;
            // The last digit picks the format, which mixes the formats through the pass: 4,000
            // PE32, 3,000 PE32+, 2,000 NE and 1,000 LE.
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
                // The version is stored under language 0x0407 while readVersions asks for 0x0409,
                // so these files count as found only if the reader accepts another language. The
                // 0x6000 bytes of code push the resources beyond what the floor reads.
                bytes =
                    fixture::buildPe({.resources = {{.language = 0x0407, .data = fixture::versionBlock32(v)},
                                                    {.type = 14, .data = fixture::Bytes(300, 1)}},
                                      .codeSize = 0x6000})
                        .bytes;
                name = "module" + std::to_string(i) + ".dll";
                break;
            case 4:
            case 5:
            case 6:
                bytes = fixture::pe32Plus(fixture::versionBlock32(v));
                name = "module" + std::to_string(i) + ".exe";
                break;
            case 7:
            case 8:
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

// Files that show a date: text and binary data named like modules, and PE, NE and LE
// modules without a version resource.
struct Unversioned {
    test::TempFolder folder;
    std::vector<std::string> paths;

    Unversioned()
    {
        for (int i = 0; i < moduleCount; ++i) {
            fixture::Bytes bytes;
            switch (i % 10) {
            case 0:
            // Text shorter than the floor's 4 KiB buffer: i = 1230 gives 200 + 530 = 730 bytes.
            case 1: bytes = fixture::Bytes(static_cast<std::size_t>(200 + i % 700), 'a'); break;
            case 2:
            // The fill byte is i cut to eight bits, so i = 1232 fills its file with 208.
            case 3: bytes = fixture::Bytes(9000, static_cast<std::uint8_t>(i)); break;
            case 4:
            case 5: bytes = fixture::buildPe({.codeSize = 0x6000}).bytes; break;
            case 6:
            case 7:
                // Unlike the case above, this one has a resource, but of type 14, so finding no
                // version takes a look at the resources.
                bytes = fixture::buildPe({.resources = {{.type = 14, .data = fixture::Bytes(300, 1)}}}).bytes;
                break;
            case 8: bytes = fixture::buildNe({{.type = 14, .data = fixture::Bytes(40, 1)}}).bytes; break;
            default: bytes = fixture::le({}); break;
            }
            paths.push_back(folder.write("file" + std::to_string(i) + ".dll", bytes));
        }
    }
};

const Modules& modules()
{
    // Built on the first call and kept until the program exits, so the paths stay valid for every
    // benchmark that borrows them.
    static const Modules m;
    return m;
}

const Unversioned& unversioned()
{
    static const Unversioned u;
    return u;
}

void reportFiles(benchmark::State& state)
{
    // Called after the timing loop, when iterations() holds the passes made: 10 passes count as
    // 100,000 files.
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * moduleCount,
                                                   benchmark::Counter::kIsRate);
}

void openRead4k(benchmark::State& state, const std::vector<std::string>& paths)
{
    char buffer[4096];
    for (auto _ : state) {
        for (const auto& path : paths) {
            int err = 0;
            const auto file = fs::ModuleFile::open(path, err);
            benchmark::DoNotOptimize(file ? file->readAt(0, buffer, sizeof buffer) : 0);
        }
    }
    reportFiles(state);
}

void floorOpenRead4k(benchmark::State& state)
{
    openRead4k(state, modules().paths);
}

void floorOpenRead4kUnversioned(benchmark::State& state)
{
    openRead4k(state, unversioned().paths);
}

void readVersions(benchmark::State& state)
{
    const auto& m = modules();
    for (auto _ : state) {
        for (const auto& path : m.paths) {
            const auto found = readFileVersion(path, 0x0409);
            // One missing version stops the run with an error, since a lookup that gives up early
            // would distort the ratio.
            if (!found) {
                state.SkipWithError(("no version in " + path).c_str());
                return;
            }
            benchmark::DoNotOptimize(found->build);
        }
    }
    reportFiles(state);
}

// The whole text, date included, with a plain formatter: the locale's is the caller's cost.
std::string isoDate(const fs::LocalDate& d)
{
    // The remainders bound each field's width, so a date takes 10 characters and the terminator,
    // and even negative fields would fit in 16.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
    return text;
}

void datesOfUnversioned(benchmark::State& state)
{
    const auto& u = unversioned();
    for (auto _ : state) {
        for (const auto& path : u.paths) {
            const auto text = moduleText(path, 0x0409, isoDate);
            // Any other kind means the file did not take the date path this benchmark measures.
            if (text.kind != ModuleText::Kind::date) {
                state.SkipWithError(("no date for " + path).c_str());
                return;
            }
            benchmark::DoNotOptimize(text.text.data());
        }
    }
    reportFiles(state);
}

BENCHMARK(floorOpenRead4k)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(readVersions)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(floorOpenRead4kUnversioned)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(datesOfUnversioned)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    modules();
    unversioned();
    // These strings must equal the registered function names, floor first; renaming a benchmark
    // means changing its entry here.
    tandrel::bench::RatioReporter reporter(
        {{"floorOpenRead4k", "readVersions", moduleCount},
         {"floorOpenRead4kUnversioned", "datesOfUnversioned", moduleCount}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
