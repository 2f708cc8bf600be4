// tandrel-bench-table FILE.json...: one line per benchmark run of Google Benchmark's JSON
// output (--benchmark_out_format=json), with its time, items per second and counters.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    // Fields every run has; whatever else is numeric is a counter of the benchmark's own.
    const std::set<std::string> standard = {"iterations",
                                            "real_time",
                                            "cpu_time",
                                            "repetitions",
                                            "repetition_index",
                                            "threads",
                                            "per_family_instance_index",
                                            "family_index",
                                            "items_per_second",
                                            "bytes_per_second"};
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string program = std::filesystem::path(argv[i]).stem().string();
        nlohmann::json doc;
        try {
            std::ifstream in(argv[i]);
            doc = nlohmann::json::parse(in);
        } catch (const std::exception& e) {
            std::printf("%-58s unreadable results: %s\n", program.c_str(), e.what());
            status = 1;
            continue;
        }
        for (const auto& run : doc.value("benchmarks", nlohmann::json::array())) {
            // A benchmark that reports its repetitions' aggregates alone has its median and
            // spread shown.
            const std::string aggregate = run.value("aggregate_name", "");
            if (run.value("run_type", "") != "iteration" && aggregate != "median" && aggregate != "stddev")
                continue;
            const std::string name = program + " " + run.value("name", "");
            std::string text;
            if (run.value("error_occurred", false)) {
                text = "error: " + run.value("error_message", "");
            } else {
                char buffer[128];
                std::snprintf(buffer, sizeof buffer, "%.4g %s", run.value("real_time", 0.0),
                              run.value("time_unit", "").c_str());
                text = buffer;
                for (const auto& [key, value] : run.items()) {
                    if (!value.is_number() || (standard.count(key) && key != "items_per_second"))
                        continue;
                    std::snprintf(buffer, sizeof buffer, ", %s %.4g", key.c_str(), value.get<double>());
                    text += buffer;
                }
            }
            std::printf("%-58s %s\n", name.c_str(), text.c_str());
        }
    }
    return status;
}
