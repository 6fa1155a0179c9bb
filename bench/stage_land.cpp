#include <benchmark/benchmark.h>

#include "core/rom_map.h"
#include "randomizer/build_stage.h"
#include "randomizer/schedule.h"
#include "support/files.h"

/// One land stage of a run, each of another seed, with the copy of the image that the stage task makes.
static void stage_land(benchmark::State& state) {
    using namespace stagegen;
    Bytes image = test::cartridge();
    image.resize(rom::kWorkingSize);
    constexpr int kRunLength = 12;
    u32 seed = 0;
    const auto stage = [&] { return static_cast<int>(seed % kRunLength); };
    for (auto _ : state) {
        do {
            ++seed;
        } while (stage_level(seed, stage()) != land_level(seed, stage()));
        const auto made = make_stage(image, seed, stage(), kRunLength);
        if (!made->ok) state.SkipWithError(made->error.c_str());
    }
}
BENCHMARK(stage_land)->Unit(benchmark::kMillisecond);
