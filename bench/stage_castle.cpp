#include <benchmark/benchmark.h>

#include "core/rom_map.h"
#include "randomizer/build_stage.h"
#include "support/files.h"

/// One castle, each of another seed, by the stage task: the finale of a run of one stage, whose castle is the larger
/// of the two kinds.
static void stage_castle(benchmark::State& state) {
    Bytes image = test::cartridge();
    image.resize(rom::kWorkingSize);
    u32 seed = 0;
    for (auto _ : state) {
        const auto made = stagegen::make_stage(image, ++seed, 1, 1);
        if (!made->ok) state.SkipWithError(made->error.c_str());
    }
}
BENCHMARK(stage_castle)->Unit(benchmark::kMillisecond);
