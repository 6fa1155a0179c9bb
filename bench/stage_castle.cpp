#include <benchmark/benchmark.h>

#include "core/rom_map.h"
#include "randomizer/build_stage.h"
#include "support/files.h"

/// One castle of a run, each of another seed, with the copy of the image that the stage task makes.
static void stage_castle(benchmark::State& state) {
    using namespace stagegen;
    Bytes image = test::cartridge();
    image.resize(rom::kWorkingSize);
    u32 seed = 0;
    for (auto _ : state) {
        ++seed;
        Bytes rom = image;
        StageInfo info;
        std::string error;
        // The finale of a run of one stage; its castle is the larger of the two.
        if (!build_stage(rom, run_stage_request(seed, 1, 1), &info, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(stage_castle)->Unit(benchmark::kMillisecond);
