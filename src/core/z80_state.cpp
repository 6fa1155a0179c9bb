#include "core/z80_state.h"

#include "core/z80/interpreter.h"
#include "core/z80/operations.h"

namespace tss {
namespace {

void begin_interrupt(Z80State& z) {
    if (z.halted) ++z.pc;
    z.halted = 0;
    z.iff1 = 0;
    z.count_fetches(1);
    z.push16(z.pc);
}

int enter_handler(Z80State& z, u16 address, int cycles) {
    z.pc = z.wz = address;
    z.tstates += cycles;
    return cycles;
}

}  // namespace

void Z80State::step() { z80::interpret(*this); }

int Z80State::take_irq() {
    if (!accepts_irq()) return 0;
    iff2 = 0;
    begin_interrupt(*this);
    // Nothing drives the data bus, so it reads 0xFF: RST 0x38 in mode 0, the vector's low byte in mode 2.
    if (im == 2) return enter_handler(*this, read16(make_word(i, 0xFF)), 19);
    return enter_handler(*this, kIrqVector, 13);
}

int Z80State::take_nmi() {
    begin_interrupt(*this);
    return enter_handler(*this, kNmiVector, 11);
}

void Z80State::idle_until(u64 target) {
    if (tstates >= target) return;
    const u64 steps = (target - tstates + 3) / 4;
    tstates += steps * 4;
    count_fetches(static_cast<unsigned>(steps));
}

}  // namespace tss
