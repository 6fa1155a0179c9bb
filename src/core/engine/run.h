// One speculative run, and the services that it offers to routine functions.
#pragma once

#include "core/engine/translation.h"
#include "core/hook_site.h"

namespace tss::engine {

struct Engine;

/// Counts lines as the frame loop would: at the ends of blocks, and one however far a block has overrun.
struct LineClock {
    u64 next_boundary = 0;
    u32 lines = 0;
};

/// Whether a run that began in the machine's current line and crossed `lines` boundaries can have missed nothing: no
/// interrupt, and no line drawn or sounded with the wrong state of a chip.
bool lines_allowed(const Machine& machine, u32 lines, bool port_touched);

/// A routine function keeps the registers exact, PC included, whenever it calls a service. `entry_sp` is SP as it
/// began. It returns at once after `jump`, and when any other service answers true.
struct Run : EngineContext {
    Engine& engine;
    const MemoryMap& bus;
    LineClock clock;
    bool give_up_flag = false;  ///< The run will be rolled back.
    bool port_touched = false;

    /// One step of line accounting.
    void next_line_boundary();

    /// Sets the flag if the run has crossed a line that it may not, or blocks would now take an interrupt.
    bool should_give_up();

    /// On an edge into a block: accounts, then tells whether the routine has dropped its own return address or the
    /// run is given up.
    bool check(u16 entry_sp);

    /// Gives up if the routine's code at PC has been switched out of its slot.
    bool lost_bank();

    /// Pushes `return_address` and runs the callee. False if it returned as calls do. Otherwise the run was given up,
    /// or the rest of the caller's frame has been run as well.
    bool call(u16 target, u16 return_address, u16 entry_sp);

    /// Runs the rest of the routine's frame from `target`.
    void jump(u16 target, u16 entry_sp) { run_until_return(target, entry_sp); }

    /// Runs routines and blocks from `start` until SP rises above `limit` or the run is given up.
    void run_until_return(u16 start, u16 limit);
};

}  // namespace tss::engine
