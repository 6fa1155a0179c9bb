#pragma once

#include "core/memory_map.h"
#include "core/z80/decode.h"

namespace tss::z80 {

using Handler = Exit (*)(Z80State&, const MemoryMap&);
extern const std::array<Handler, kPrefixCount * 256> kHandlers;

/// Runs the instruction at PC, and says whether and why it would end a block.
inline Exit interpret(Z80State& z, const MemoryMap& bus) {
    const Opcode opcode = read_opcode([&](int n) { return bus.read8(static_cast<u16>(z.pc + n)); });
    return kHandlers[static_cast<unsigned>(opcode.prefix) * 256 + opcode.byte](z, bus);
}

}  // namespace tss::z80
