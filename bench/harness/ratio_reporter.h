// Prints, after the usual table, the items per second of pairs of benchmarks and the
// ratio of their times: the figure a speed target is stated in.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tandrel::bench {

// Collects the real seconds per iteration under the benchmark's function name as runs are
// reported, and compares the configured pairs once all runs are over. Both overrides call the
// console reporter first, so the usual table stays intact. A pair's names must match the function
// names exactly.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string baseline;
        std::string measured;
        // Taken for both sides of the pair; it scales the rates but not the ratio.
        double itemsPerPass;
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}
    RatioReporter(std::string baseline, std::string measured, double itemsPerPass)
        : RatioReporter({{std::move(baseline), std::move(measured), itemsPerPass}})
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // Aggregates are left out, and zero iterations would divide by zero. Repetitions or
            // argument variants of one function share a key, so the last one stays.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                secondsPerPass_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& r : ratios_) {
            const auto base = secondsPerPass_.find(r.baseline);
            const auto measured = secondsPerPass_.find(r.measured);
            // A benchmark filtered out or without a valid run leaves its pair unprinted.
            if (base == secondsPerPass_.end() || measured == secondsPerPass_.end())
                continue;
            // With 10000 items, 0.010 s against 0.025 s gives 1000000 and 400000 items/s, ratio
            // 2.50.
            std::printf("%s: %.0f items/s\n%s: %.0f items/s\nratio: %.2f (%s time / %s time)\n",
                        r.baseline.c_str(), r.itemsPerPass / base->second, r.measured.c_str(),
                        r.itemsPerPass / measured->second, measured->second / base->second,
                        r.measured.c_str(), r.baseline.c_str());
        }
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> secondsPerPass_;
};

} // namespace tandrel::bench
