// io_uring against the threads' read-ahead, reading the versions of the same modules: one
// ring on the caller's thread with many files in flight (bench/uring), against ReadAhead
// as the command line sets it, each against the version reader called one file after
// another. (a) 10,000 modules in the page cache; (b) 1,000 modules behind a mount that
// delays every open and every read by 10 ms. Every pass runs them side by side, so that
// each ratio comes from one run; the repetitions give the spread. Skips what cannot run
// here: without liburing, or without FUSE for the slow mount.
#include "core/read_ahead.h"
#include "core/version/version_reader.h"
#include "harness/slow_mount.h"
#include "harness/timed.h"
#include "support/temp_folder.h"
#include "tools/generated_modules.h"

#if TANDREL_HAVE_URING
#include "uring/uring_version_reader.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

#if TANDREL_HAVE_URING

using namespace tandrel;

constexpr std::uint16_t language = 0x0409;

using bench::timed;
using bench::Times;

using Versions = std::vector<Found<FileVersion>>;

bool same(const Versions& a, const Versions& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].value != b[k].value || (!a[k] && a[k].reason != b[k].reason))
            return false;
    }
    return true;
}

Versions oneAfterAnother(const std::vector<std::string>& paths)
{
    Versions out;
    out.reserve(paths.size());
    for (const auto& p : paths)
        out.push_back(readFileVersion(p, language));
    return out;
}

// As the command line reads: the caller reads while reads are quick, threads when they are slow.
Versions readAhead(const std::vector<std::string>& paths)
{
    ReadAhead<Found<FileVersion>> ahead(
        paths, [](const std::string& p) { return readFileVersion(p, language); },
        readAheadLimits(true, nullptr));
    Versions out;
    out.reserve(paths.size());
    for (std::size_t k = 0; k < paths.size(); ++k)
        out.push_back(ahead.next());
    return out;
}

std::vector<std::string> pathsIn(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A ring that cannot be set up here (io_uring turned off, too old a kernel) skips.
template <class Body>
void whereRingsWork(benchmark::State& state, Body body)
{
    try {
        body(state);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("skipped: ") + e.what()).c_str());
    }
}

// The page cache: 10,000 modules, read once before the timing starts.
void inPageCache(benchmark::State& state)
{
    static test::TempFolder folder;
    static const std::vector<std::string> paths = [] {
        bench::makeModules(folder.path() + "/modules", 10000, true);
        return pathsIn(folder.path() + "/modules");
    }();
    const Versions expected = oneAfterAnother(paths);
    const auto depth = static_cast<unsigned>(state.range(0));
    bench::UringVersionReader ring(depth, bench::UringVersionReader::StatOn::ring);
    bench::UringVersionReader ringFstat(depth, bench::UringVersionReader::StatOn::caller);
    Times serial, threads, uring, uringFstat;
    for (auto _ : state) {
        Versions a, b, c;
        serial += timed([&] { benchmark::DoNotOptimize(oneAfterAnother(paths).data()); });
        threads += timed([&] { a = readAhead(paths); });
        uring += timed([&] { b = ring.read(paths, language); });
        uringFstat += timed([&] { c = ringFstat.read(paths, language); });
        if (!same(a, expected) || !same(b, expected) || !same(c, expected))
            state.SkipWithError("a reader's versions differ from the serial reads");
    }
    state.counters["threads_to_serial"] = threads.wall / serial.wall;
    state.counters["uring_to_serial"] = uring.wall / serial.wall;
    state.counters["uring_fstat_to_serial"] = uringFstat.wall / serial.wall;
    state.counters["uring_fstat_to_threads"] = uringFstat.wall / threads.wall;
    state.counters["threads_cpu_to_serial"] = threads.cpu / serial.cpu;
    state.counters["uring_cpu_to_serial"] = uring.cpu / serial.cpu;
    state.counters["uring_fstat_cpu_to_serial"] = uringFstat.cpu / serial.cpu;
    state.counters["reads_per_file"] = static_cast<double>(ring.reads())
        / (static_cast<double>(paths.size()) * static_cast<double>(state.iterations()));
}

// 1,000 modules behind the slow mount; the serial pass once (about 20 s at 10 ms).
void onSlowMount(benchmark::State& state)
{
    static test::TempFolder folder;
    static std::unique_ptr<bench::SlowMount> mount;
    if (!mount) {
        bench::makeModules(folder.path() + "/backing", 1000, true);
        mount = std::make_unique<bench::SlowMount>(folder.path() + "/backing", folder.makeFolder("mount"));
    }
    if (!mount->mounted()) {
        state.SkipWithError(("skipped: " + mount->reason()).c_str());
        return;
    }
    mount->state().delayMs = static_cast<int>(state.range(1));
    const std::vector<std::string> paths = pathsIn(folder.path() + "/mount");
    static Versions expected;
    static Times serial;
    static long serialRequests = 0;
    if (expected.empty()) {
        const long before = mount->state().delayedRequests;
        serial = timed([&] { expected = oneAfterAnother(paths); });
        serialRequests = mount->state().delayedRequests - before;
    }
    // The stat on the ring: on a share an fstat on the caller's thread would wait there.
    bench::UringVersionReader ring(static_cast<unsigned>(state.range(0)),
                                   bench::UringVersionReader::StatOn::ring);
    Times threads, uring;
    int threadsMost = 0, uringMost = 0;
    long threadsRequests = 0, uringRequests = 0;
    for (auto _ : state) {
        Versions a, b;
        mount->state().mostInFlight = 0;
        const long r0 = mount->state().delayedRequests;
        threads += timed([&] { a = readAhead(paths); });
        threadsRequests += mount->state().delayedRequests - r0;
        threadsMost = std::max(threadsMost, mount->state().mostInFlight.load());
        mount->state().mostInFlight = 0;
        const long r1 = mount->state().delayedRequests;
        uring += timed([&] { b = ring.read(paths, language); });
        uringRequests += mount->state().delayedRequests - r1;
        uringMost = std::max(uringMost, mount->state().mostInFlight.load());
        if (!same(a, expected) || !same(b, expected))
            state.SkipWithError("a reader's versions differ from the serial reads");
    }
    const double n = static_cast<double>(state.iterations());
    // What 64 requests in flight allow at best: the delayed requests, 64 at a time.
    const double floor = static_cast<double>(serialRequests) * static_cast<double>(state.range(1)) / 1e3 / 64;
    state.counters["serial_s"] = serial.wall;
    state.counters["threads_s"] = threads.wall / n;
    state.counters["uring_s"] = uring.wall / n;
    state.counters["floor_64_s"] = floor;
    state.counters["threads_to_serial"] = threads.wall / n / serial.wall;
    state.counters["uring_to_serial"] = uring.wall / n / serial.wall;
    state.counters["uring_to_threads"] = uring.wall / threads.wall;
    state.counters["serial_requests"] = static_cast<double>(serialRequests);
    state.counters["threads_requests"] = static_cast<double>(threadsRequests) / n;
    state.counters["uring_requests"] = static_cast<double>(uringRequests) / n;
    state.counters["threads_most_in_flight"] = threadsMost;
    state.counters["uring_most_in_flight"] = uringMost;
    state.counters["threads_cpu_ms"] = threads.cpu / n * 1e3;
    state.counters["uring_cpu_ms"] = uring.cpu / n * 1e3;
}

void UringAgainstReadAheadInPageCache(benchmark::State& state)
{
    whereRingsWork(state, inPageCache);
}
void UringAgainstReadAheadOnSlowMount(benchmark::State& state)
{
    whereRingsWork(state, onSlowMount);
}

BENCHMARK(UringAgainstReadAheadInPageCache)
    ->ArgName("depth")
    ->Arg(8)
    ->Arg(64)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UringAgainstReadAheadOnSlowMount)
    ->ArgNames({"depth", "delay_ms"})
    ->Args({64, 10})
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

#else

void UringAgainstReadAhead(benchmark::State& state)
{
    state.SkipWithError("skipped: built without liburing");
}
BENCHMARK(UringAgainstReadAhead);

#endif

} // namespace

BENCHMARK_MAIN();
