// The main of a benchmark that needs widgets: the real application on the offscreen platform.
#pragma once

#include "platform/application.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace tandrel::bench {

inline int runWithApplication(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TandrelApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace tandrel::bench
