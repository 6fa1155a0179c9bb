// One frame of play, without picture or sound, on each way of running the game's code.
#include <benchmark/benchmark.h>

#include "core/engine/engine.h"
#include "core/machine_state.h"
#include "recomp/program.h"
#include "support/player.h"

namespace {

// The `value()` throws when the cartridge is not identified, so no benchmark runs on without a
// program.
recomp::Program cartridge_program() {
    std::string error;
    return recomp::identify(test::cartridge(), error).value();
}

/// Runs and jumps through the same stretch of a level, again and again.
void play(benchmark::State& state, tss::Machine& machine) {
    // 150 frames are three turns of the 50-frame button pattern, so the pattern runs on unbroken
    // when the start state comes back.
    constexpr int kStretch = 150;
    tss::MachineState start;
    tss::capture_state(machine, start);
    int frame = 0;
    for (auto _ : state) {
        // Right is held throughout; button 1 is down in frames 0 to 19 of every 50 and up in
        // frames 20 to 49.
        machine.pad1 = tss::pad::kRight | (frame % 50 < 20 ? tss::pad::kButton1 : 0);
        machine.run_frame();
        frame = (frame + 1) % kStretch;
        if (frame == 0) tss::restore_state(machine, start);
    }
}

void frame_interpreter(benchmark::State& state) { play(state, *test::playing_level(2)); }

void frame_blocks(benchmark::State& state) {
    const auto machine = test::playing_level(2);
    recomp::install(*machine, cartridge_program(), recomp::Runner::Blocks);
    play(state, *machine);
}

void frame_routines(benchmark::State& state) {
    const auto machine = test::playing_level(2);
    const recomp::Program program = cartridge_program();
    const auto engine =
        tss::engine::build_map(tss::engine::select(program.translation->routines, "all"), program.blocks);
    // The callback holds `engine` by reference, so `engine` must live until the last `run_frame`
    // in `play`.
    machine->set_run_callback([&](tss::Machine& m, u64 target) { return tss::engine::run(m, *engine, target); });
    play(state, *machine);

    // The share of routine runs that were kept: 90 kept and 10 given up make 0.9.
    u64 kept = 0, runs = 0;
    for (const tss::engine::Routine& routine : engine->routines) {
        kept += routine.kept;
        runs += routine.kept + routine.given_up;
    }
    state.counters["share_kept"] = static_cast<double>(kept) / static_cast<double>(runs);
}

}  // namespace

BENCHMARK(frame_interpreter);
BENCHMARK(frame_blocks);
BENCHMARK(frame_routines);
