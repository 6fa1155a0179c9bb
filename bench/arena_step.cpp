#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "frame_loop.h"
#include "support/game.h"

namespace {
constexpr std::array<u32, 3> kSeeds{500, 3, 2};
constexpr int kMatchFrames = 1800;
}  // namespace

/// One arena frame of four hard computer players: their thinking, the rules, and the console's frame with its picture
/// and sound. Matches go on seeds whose first levels are on land, under water and in a castle, each for at most half
/// a minute; starting a match is left out, starting its later rounds is not. Reports the 99th percentile and the
/// slowest frame beside the mean, in the same unit, and the frame's hand-over to the picture builder.
static void arena_step(benchmark::State& state) {
    constexpr game::SeatKinds kFourComputers{game::SeatKind::Computer, game::SeatKind::Computer,
                                             game::SeatKind::Computer, game::SeatKind::Computer};
    const game::ArenaOptions options{.cpu_level = static_cast<int>(game::CpuLevel::Hard)};
    const auto game = test::new_game();
    bench::FrameLoop loop(*game);
    std::size_t match = 0;
    int frames = kMatchFrames;
    std::vector<double> times;
    times.reserve(1 << 16);
    for (auto _ : state) {
        if (frames == kMatchFrames || !game->in_arena() || game->arena.match_over) {
            std::string error;
            if (!game->start_arena(kSeeds[match++ % kSeeds.size()], kFourComputers, options, error)) {
                state.SkipWithError(error.c_str());
                break;
            }
            frames = 0;
        }
        const double seconds = loop.step(0);
        ++frames;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    std::ranges::sort(times);
    if (times.empty()) return;
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1e6;
    state.counters["max_us"] = times.back() * 1e6;
    state.counters["handover_us"] = loop.handover() * 1e6;
}
BENCHMARK(arena_step)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kSeeds.size() * kMatchFrames);
