#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "packgen/make.h"
#include "support/files.h"

/// A whole art pack from the cartridge, with as many repainting threads as the program gives it.
static void pack_make(benchmark::State& state) {
    const test::TempFolder folder;
    const packgen::Options options{.threads = std::clamp<int>(std::thread::hardware_concurrency(), 2, 8)};
    for (auto _ : state) {
        packgen::Progress progress;
        std::string error;
        if (!packgen::make(test::cartridge(), folder.path("art.pack"), progress, options, error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(pack_make)->Unit(benchmark::kMillisecond)->Iterations(2);
