#include <benchmark/benchmark.h>

#include <algorithm>

#include "base/types.h"

/// The yardstick. Machines differ, so every other figure is given as a ratio to this one from the same run.
static void copy_canvas(benchmark::State& state) {
    const std::vector<u32> from(688 * 224, 0xFF336699);
    std::vector<u32> to(from.size());
    for (auto _ : state) {
        std::ranges::copy(from, to.begin());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copy_canvas);
