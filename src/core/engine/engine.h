// The routine engine: runs whole routines ahead of the frame loop, and keeps a run only if blocks would have given
// the same result.
#pragma once

#include <string_view>
#include <vector>

#include "core/engine/dispatcher.h"

namespace tss::engine {

struct Routine {
    const RoutineEntry* entry;
    u64 kept = 0, given_up = 0;  ///< Runs that began with it.
};

/// The engine of one machine.
struct Engine {
    std::shared_ptr<const BlockMap> blocks;
    std::vector<Routine> routines;         ///< Those enabled.
    std::array<u16, kRamStart> numbers{};  ///< By address: 1 + the place in `routines`, or 0.

    /// The enabled routine that starts at PC, or null.
    Routine* routine_at(const Machine& machine) {
        const u16 pc = machine.cpu.pc;
        return in_home_bank(machine, pc) && numbers[pc] ? &routines[numbers[pc] - 1] : nullptr;
    }
};

/// The rows that `choice` names: all for "1", "on" or "all", none for "0" or "off", else a comma-separated list.
std::vector<const RoutineEntry*> select(std::span<const RoutineEntry> table, std::string_view choice);

/// Enables the chosen routines, but for those that have no function or start at no block.
std::shared_ptr<Engine> build_map(std::span<const RoutineEntry* const> chosen, std::shared_ptr<const BlockMap> blocks);

/// Counts a run, and switches off a routine that is given up again and again without ever being kept.
void count_result(Engine& engine, Routine& routine, bool kept);

/// The run callback. A kept run may leave the counter several lines on: the calls for those lines return at once.
u64 run(Machine& machine, Engine& engine, u64 target);

}  // namespace tss::engine
