// All that translated code includes.
#pragma once

#include "core/engine/run.h"
#include "core/machine.h"
#include "core/z80/instructions.h"

namespace tss::generated {

using z80::condition;
using z80::perform;
using z80::repeat_pass;
using enum z80::Prefix;

/// Books the opcode fetches and T-states of one or several instructions.
[[gnu::always_inline]] inline void count(Z80State& z, unsigned fetches, unsigned cycles) {
    if (fetches != 0) z.count_fetches(fetches);
    if (cycles != 0) z.tstates += cycles;
}

/// Whether a hook site's patch is on. A site in translated code tests this on its straight path, so that while the
/// patch is off it costs one byte compare, and the call of its handler stays aside.
[[gnu::always_inline]] inline bool patch_on(Patch patch) { return current_machine->hooks.is_on(patch); }

/// The check on a routine's edge into the block at `to`. True, with PC at `to`, if the routine must hand control back
/// there: it has dropped its own return address, or the run is given up.
[[gnu::always_inline]] inline bool checkpoint(const EngineContext* context, u16 entry_sp, u16 to) {
    context->next_line_boundary();
    if (context->regs->sp <= entry_sp && !context->should_give_up()) [[likely]]
        return false;
    context->regs->pc = to;
    return true;
}

}  // namespace tss::generated
