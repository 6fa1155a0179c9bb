#pragma once

#include "core/memory_map.h"
#include "core/z80/decode.h"

namespace tss::z80 {

using Handler = Exit (*)(Z80State&);
extern const std::array<Handler, kPrefixCount * 256> kHandlers;

/// Runs the instruction at PC, and says whether and why it would end a block.
inline Exit interpret(Z80State& z) {
    const Opcode opcode = read_opcode([&](int n) { return read8(static_cast<u16>(z.pc + n)); });
    return kHandlers[static_cast<unsigned>(opcode.prefix) * 256 + opcode.byte](z);
}

/// Whether the instruction at `address` is LDIR or one of its kin, which a block holds only alone.
inline bool repeats_at(u16 address) {
    const Opcode opcode = read_opcode([&](int n) { return read8(static_cast<u16>(address + n)); });
    return form_of(opcode.prefix, opcode.byte).exit == Exit::Repeat;
}

}  // namespace tss::z80
