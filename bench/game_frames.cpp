#include <benchmark/benchmark.h>

#include "support/game.h"

/// One frame of play with its picture and sound, as the frame step runs it.
static void frame_full(benchmark::State& state) {
    constexpr int kFrames = 240;
    const auto game = test::game_in_level(2);
    game->rewind_on = false;
    game::Snapshot start;
    game::take_snapshot(*game, start);
    int frame = 0;
    for (auto _ : state) {
        test::hold(*game, test::restless_pads(frame));
        if (++frame < kFrames) continue;
        game::restore_snapshot(*game, start);
        frame = 0;
    }
}
BENCHMARK(frame_full);

static void rewind_record(benchmark::State& state) {
    const auto game = test::game_in_level(2);
    for (auto _ : state) game::take_snapshot(*game, game->rewind.push().before);
}
BENCHMARK(rewind_record);
