// Wall and process CPU time of one call, for benchmarks that report both as ratios.
#pragma once

#include <chrono>

#include <time.h>

namespace tandrel::bench {

struct Times {
    double wall = 0;
    // The whole process's: its threads and any kernel workers acting for it included.
    double cpu = 0;
    void operator+=(const Times& t)
    {
        wall += t.wall;
        cpu += t.cpu;
    }
};

inline double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F>
Times timed(F&& f)
{
    const double cpu = cpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
            cpuSeconds() - cpu};
}

} // namespace tandrel::bench
