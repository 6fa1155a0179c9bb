#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "arena/arena.h"
#include "arena/rules/physics.h"

namespace {

using namespace arena;

/// A level with floors at three heights, a pit, and a box walled in by breakable blocks.
void lay_level(Field& field) {
    const auto floor = [&](int row, int first, int last, bool breakable = false) {
        for (int column = first; column <= last; ++column) {
            field.solid.set(row, column);
            field.breakable.set(row, column, breakable);
        }
    };
    floor(22, 24, 44);
    floor(22, 52, 72);
    floor(17, 30, 38);
    floor(17, 58, 66);
    floor(12, 42, 54);
    for (const int column : {40, 41, 56, 57}) {
        floor(20, column, column, true);
        floor(21, column, column, true);
    }
    field.boxes.push_back({88, 168, BoxKind::Question});
    field.spots = {{-40, 176}, {40, 136}, {200, 176}, {136, 96}};
}

/// One frame of four hard computer players, with what the frame step asks of them, and the physics. A block breaks
/// and comes back every five seconds, so that the graph and the dig map are rebuilt as often as in a lively round.
void play_frame(Arena& arena) {
    if (arena.frame % 300 == 299) {
        const bool present = arena.field.solid.get(20, 40);
        for (const int row : {20, 21})
            for (const int column : {40, 41}) {
                arena.field.solid.set(row, column, !present);
                arena.field.breakable.set(row, column, !present);
            }
    }
    cpu::update_maps(arena);
    for (int p = 0; p < kPlayers; ++p) {
        Player& me = arena.players[static_cast<std::size_t>(p)];
        u8 pad = cpu::make_pad(arena, p);
        turn_player(arena, me, pad, arena.settings.cpu_level);
        cpu::guard(arena, p, pad, arena.settings.cpu_level);
        const u8 pressed = pad & static_cast<u8>(~me.prev_pad);
        steer_player(me, pad, pressed);
        me.prev_pad = pad;
        move_player(arena, me);
        if (me.y > 200) {  // back in at a spot
            const Spot& spot = arena.field.spots[static_cast<std::size_t>(p)];
            me.x = spot.x;
            me.y = spot.y;
            me.vx = me.vy = 0;
            cpu::note_entry(me.brain);
        }
    }
    ++arena.frame;
}

}  // namespace

/// Reports the 99th percentile beside the mean, in the same unit.
static void arena_step(benchmark::State& state) {
    auto arena = std::make_unique<Arena>();
    lay_level(arena->field);
    arena->settings.cpu_level = CpuLevel::Hard;
    for (int p = 0; p < kPlayers; ++p) {
        Player& player = arena->players[static_cast<std::size_t>(p)];
        player.kind = PlayerKind::Computer;
        player.x = arena->field.spots[static_cast<std::size_t>(p)].x;
        player.y = arena->field.spots[static_cast<std::size_t>(p)].y;
        player.on_ground = true;
        arena->match.personas[static_cast<std::size_t>(p)] = static_cast<Persona>(p);
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        play_frame(*arena);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1e6;
}
BENCHMARK(arena_step)->UseManualTime()->Unit(benchmark::kMicrosecond);
