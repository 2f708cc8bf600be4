// Prints, after the usual table, the items per second of two benchmarks and the ratio of
// their times: the figure a speed target is stated in.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace tandrel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string baseline, std::string measured, double itemsPerPass)
        : baseline_(std::move(baseline)), measured_(std::move(measured)), items_(itemsPerPass)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                secondsPerPass_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto base = secondsPerPass_.find(baseline_);
        const auto measured = secondsPerPass_.find(measured_);
        if (base == secondsPerPass_.end() || measured == secondsPerPass_.end())
            return;
        std::printf("%s: %.0f items/s\n%s: %.0f items/s\nratio: %.2f (%s time / %s time)\n",
                    baseline_.c_str(), items_ / base->second, measured_.c_str(), items_ / measured->second,
                    measured->second / base->second, measured_.c_str(), baseline_.c_str());
    }

private:
    std::string baseline_;
    std::string measured_;
    double items_;
    std::map<std::string, double> secondsPerPass_;
};

} // namespace tandrel::bench
