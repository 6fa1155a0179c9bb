// All that translated code includes.
#pragma once

#include "core/engine/run.h"
#include "core/machine.h"
#include "core/z80/instructions.h"

namespace tss::generated {

using z80::condition;
using z80::perform;
using enum z80::Prefix;

/// Books the opcode fetches and T-states of one or several instructions.
[[gnu::always_inline]] inline void count(Z80State& z, unsigned fetches, unsigned cycles) {
    if (fetches != 0) z.count_fetches(fetches);
    if (cycles != 0) z.tstates += cycles;
}

/// Whether a hook site's patch is on. A site in translated code tests this on its straight path, so that while the
/// patch is off it costs one byte compare, and the call of its handler stays aside.
[[gnu::always_inline]] inline bool patch_on(Patch patch) { return current_machine->hooks.is_on(patch); }

}  // namespace tss::generated
