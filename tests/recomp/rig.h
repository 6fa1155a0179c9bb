// What the tests of blocks and routines share.
#pragma once

#include <gtest/gtest.h>

#include "core/engine/engine.h"
#include "recomp/fixtures.h"
#include "recomp/program.h"
#include "support/machines.h"

namespace test {

inline constexpr u16 kStackTop = 0xDFF0;

/// A machine on the shapes, as if `kIdle` had just called `address`.
inline std::unique_ptr<tss::Machine> machine_at(u16 address) {
    static const Bytes image = fixture::shapes().image;
    auto machine = machine_with(image);
    machine->cpu.pc = address;
    machine->cpu.sp = kStackTop - 2;
    return machine;
}

inline const recomp::Program& shapes_program() {
    static const recomp::Program program = recomp::program_of(tss::generated::shapes::kTranslation);
    return program;
}

/// Puts the machine on an engine with every routine of the program, and returns that for its counts.
inline std::shared_ptr<tss::engine::Engine> use_all_routines(tss::Machine& machine, const recomp::Program& program) {
    auto engine = tss::engine::build_map(tss::engine::select(program.translation->routines, "all"), program.blocks);
    machine.set_run_callback([engine](tss::Machine& m, u64 target) { return tss::engine::run(m, *engine, target); });
    return engine;
}

/// Repeats every kept run of a machine on the stepping runner, from the same state and over the same T-states, and
/// compares the two. Port writes are compared by what they did to the chips.
class RunChecker {
public:
    int kept = 0, given_up = 0;

    RunChecker(tss::Machine& machine, const recomp::Program& program)
        : machine_{machine}, shadow_{machine}, program_{program} {
        machine.hooks.owner = this;
        machine.hooks.begin_trial = [](void* self) { static_cast<RunChecker*>(self)->begin(); };
        machine.hooks.end_trial = [](void* self, bool was_kept) { static_cast<RunChecker*>(self)->end(was_kept); };
    }

private:
    void begin() { tss::capture_state(machine_, start_); }

    void end(bool was_kept) {
        ++(was_kept ? kept : given_up);
        tss::restore_state(shadow_, start_);
        shadow_.line = machine_.line, shadow_.pad1 = machine_.pad1, shadow_.pad2 = machine_.pad2;
        if (was_kept) tss::run_stepping(shadow_, *program_.blocks, machine_.cpu.tstates);
        shadow_.lines_to_skip = machine_.lines_to_skip;
        if (!testing::Test::HasFailure()) {
            EXPECT_TRUE(state_of(shadow_) == state_of(machine_)) << "the run from " << std::hex << start_.cpu.pc;
        }
        machine_.map_pages();
    }

    tss::Machine& machine_;
    tss::Machine shadow_;
    const recomp::Program& program_;
    tss::MachineState start_;
};

}  // namespace test
