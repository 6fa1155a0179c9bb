// All that translated code includes.
#pragma once

#include "core/engine/run.h"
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

}  // namespace tss::generated
