// One speculative run: the rest of its state, and the engine's loop that serves calls and jumps.
#pragma once

#include <optional>

#include "core/engine/dispatcher.h"

namespace tss::engine {

struct Engine;

extern constinit thread_local bool port_touched;  ///< By the run in progress.
extern constinit thread_local Engine* running_engine;

/// Readies the run's state for a run of `engine` that begins in the line that ends at `line_end`.
void begin_run(Engine& engine, u64 line_end);

/// Whether a run that began in the machine's current line and crossed `lines` boundaries can have missed nothing: no
/// interrupt, and no line drawn or sounded with the wrong state of a chip.
bool lines_allowed(const Machine& machine, u32 lines, bool port_touched);

/// Runs from `start` (the enabled routines too, if `routines`) until SP rises above `limit`, SP as it is by default,
/// or the run is given up.
void run_until_return(Machine& machine, u16 start, bool routines, std::optional<u16> limit);

/// Gives up, leaving PC at `to`, if the routine's code at `to` is no longer mapped where it was translated.
[[gnu::always_inline]] inline bool lost_bank(const EngineContext* context, u16 to) {
    if (in_home_bank(*context->machine, to)) [[likely]]
        return false;
    give_up_flag = 1;
    context->regs->pc = to;
    return true;
}

}  // namespace tss::engine
