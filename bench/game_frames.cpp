#include <benchmark/benchmark.h>

#include "frame_loop.h"
#include "support/game.h"

/// One frame of play on translated blocks, with the console's picture and sound and the frame's rewind entry, once
/// the rewind history is full. Reports beside it the frame's hand-over to the picture builder.
static void frame_full(benchmark::State& state) {
    constexpr int kFrames = 240;
    const auto game = test::game_in_level(2);
    game->runner = recomp::install(game->machine, game->program, recomp::Runner::Blocks);
    game::Snapshot start;
    game::take_snapshot(*game, start);
    bench::FrameLoop loop(*game);
    int frame = 0;
    const auto play = [&] {
        const double seconds = loop.step(test::restless_pads(frame));
        if (++frame == kFrames) {
            game::restore_snapshot(*game, start);
            frame = 0;
        }
        return seconds;
    };
    for (int warming = 0; warming <= game::Rewind::kDepth; ++warming) play();
    for (auto _ : state) state.SetIterationTime(play());
    state.counters["handover_us"] = loop.handover() * 1e6;
}
BENCHMARK(frame_full)->UseManualTime();

static void rewind_record(benchmark::State& state) {
    const auto game = test::game_in_level(2);
    for (auto _ : state) game::take_snapshot(*game, game->rewind.push().before);
}
BENCHMARK(rewind_record);
