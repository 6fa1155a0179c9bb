// Runs the benchmarks as Google Benchmark's own main does, then gives every figure as a ratio to the yardstick,
// `copy_canvas`, from the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

/// Times in seconds by benchmark, or by benchmark and counter for the counters given in microseconds.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Of repeated runs the median stands for them all.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) continue;
            const std::string name = run.run_name.function_name;
            if (!median && medians_.contains(name)) continue;
            if (median) medians_[name] = true;
            seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [counter, value] : run.counters) {
                if (counter.ends_with("_us"))
                    seconds_[name + " " + counter.substr(0, counter.size() - 3)] = value * 1e-6;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto yardstick = seconds_.find("copy_canvas");
        if (yardstick == seconds_.end()) return;
        std::printf("\nIn copies of copy_canvas (%.1f us):\n", yardstick->second * 1e6);
        for (const auto& [name, seconds] : seconds_) {
            if (name != yardstick->first) std::printf("  %-24s %12.2f\n", name.c_str(), seconds / yardstick->second);
        }
        const auto blocks = seconds_.find("frame_blocks"), interpreter = seconds_.find("frame_interpreter");
        if (blocks != seconds_.end() && interpreter != seconds_.end())
            std::printf("frame_blocks takes %.2f of frame_interpreter.\n", blocks->second / interpreter->second);
    }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
