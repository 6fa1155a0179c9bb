#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "packgen/make.h"
#include "support/files.h"

namespace {

/// Starts the process's peak resident size afresh from what it holds now.
void forget_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

/// The process's peak resident size since `forget_peak`, in MB.
double peak_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

}  // namespace

/// A whole art pack from the cartridge, with as many repainting threads as the program gives it. Reports the peak
/// memory of the whole process while it makes one.
static void pack_make(benchmark::State& state) {
    const test::TempFolder folder;
    const packgen::Options options{.threads = std::clamp<int>(std::thread::hardware_concurrency(), 2, 8)};
    forget_peak();
    for (auto _ : state) {
        packgen::Progress progress;
        std::string error;
        if (!packgen::make(test::cartridge(), folder.path("art.pack"), progress, options, error))
            state.SkipWithError(error.c_str());
    }
    state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(pack_make)->Unit(benchmark::kMillisecond)->Iterations(2);
