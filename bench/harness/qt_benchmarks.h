// The main of a benchmark that needs widgets: the real application on the offscreen platform.
#pragma once

#include "platform/application.h"
#include "support/offscreen.h"

#include <benchmark/benchmark.h>

namespace tandrel::bench {

inline int runWithApplication(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    test::useOffscreenPlatform();
    TandrelApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace tandrel::bench
