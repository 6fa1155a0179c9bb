// What routine functions and hook handlers work on, and the routine engine's services to routine functions.
#pragma once

#include "core/timing.h"
#include "core/z80_state.h"

namespace tss {

struct Machine;

namespace engine {

/// Counts lines as the frame loop would: at the ends of blocks, and one however far a block has overrun.
struct LineClock {
    u64 next_boundary = 0;
    u32 lines = 0;  ///< Boundaries passed in the run.
};

// The state of the speculative run in progress. Like the memory map, it serves one machine at a time.
extern constinit thread_local LineClock line_clock;
extern constinit thread_local u8 give_up_flag;  ///< The run will be rolled back. While set, every service returns.

}  // namespace engine

/// A machine and its registers. Hook handlers may change registers and RAM, but must not rely on PC or change it.
///
/// A routine function takes one and calls the services below with the registers exact, but for PC, which holds what
/// was last stored there, and for the T-states of the instruction in progress. `entry_sp` is SP as the routine began.
struct EngineContext {
    Machine* machine;
    Z80State* regs;

    /// One step of line accounting. Routine functions take it at every edge into a block and after every return.
    void next_line_boundary() const {
        engine::LineClock& clock = engine::line_clock;
        if (regs->tstates < clock.next_boundary) return;
        ++clock.lines;
        clock.next_boundary = line_boundary_after(regs->tstates);
    }

    /// Sets the give-up flag if the run has crossed a line that it may not, or blocks would now take an interrupt;
    /// returns the flag.
    bool should_give_up() const;

    /// Pushes `return_address` and runs the callee. False if it returned as calls do. Otherwise the run was given up,
    /// or the rest of the caller's frame has been run as well, and the caller returns at once.
    bool call(u16 target, u16 return_address, u16 entry_sp) const;

    /// Runs the rest of the routine's frame from `target`. The caller returns at once.
    void jump(u16 target, u16 entry_sp) const;
};

}  // namespace tss
