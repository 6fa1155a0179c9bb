/*
 * Steps the Z80 until the program counter reaches a return address planted on the stack. The
 * second function wraps the first, borrowing slot 2 and the registers and then putting both back.
 */
#include "core/sound_driver.h"

namespace tss {

bool run_sound_routine(Machine& machine, u16 stack, u16 return_address) {
    constexpr int kMostInstructions = 200'000;
    Z80State& cpu = machine.cpu;
    machine.set_ram_word(stack, return_address);
    cpu.sp = stack;
    cpu.pc = kSoundRoutine;
    cpu.halted = 0;
    for (int count = 0; count < kMostInstructions && cpu.pc != return_address; ++count) cpu.step();
    return cpu.pc == return_address;
}

bool call_sound_routine(Machine& machine, u16 stack, u16 return_address) {
    Z80State& cpu = machine.cpu;
    Z80State kept_registers = cpu;
    const u8 kept_bank = machine.slots[2];

    machine.slots[2] = kSoundBank;
    machine.map_pages();
    cpu.iff1 = cpu.iff2 = 0;
    const bool returned = run_sound_routine(machine, stack, return_address);

    // The copy predates the run, so without this restoring it would turn the T-state count back.
    kept_registers.tstates = cpu.tstates;
    cpu = kept_registers;
    machine.slots[2] = kept_bank;
    machine.map_pages();
    return returned;
}

}  // namespace tss
