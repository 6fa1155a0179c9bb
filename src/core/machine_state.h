// A machine between two frames, as save states and rewind keep it.
#pragma once

#include "core/machine.h"

namespace tss {

/// Everything that decides how a machine goes on, but its ROM, its callbacks and the next frame's inputs. Trivially
/// copyable, about 25 KB. No values in it can make a machine read or write out of bounds.
struct MachineState {
    Z80State cpu;
    VdpState vdp;
    Psg psg;
    Ram ram{};
    Slots slots{};
    u8 ram_control = 0, memory_control = 0, io_control = 0;
    u8 last_pause = 0;
    u64 frame = 0;
    u32 lines_to_skip = 0;

    bool operator==(const MachineState&) const = default;
};

void capture_state(const Machine& machine, MachineState& state);

/// Also claims the memory map. The picture and the line records stay as they are until the next frame.
void restore_state(Machine& machine, const MachineState& state);

/// Calls `visit` with a reference to each integer of a `MachineState` (const or not), in the order of state files.
template <class State, class Visit>
void for_each_field(State& state, Visit&& visit) {
    const auto fields = [&](auto&... each) { (visit(each), ...); };
    const auto elements = [&](auto&... arrays) {
        const auto all_of = [&](auto& array) {
            for (auto& element : array) visit(element);
        };
        (all_of(arrays), ...);
    };

    auto& cpu = state.cpu;
    fields(cpu.a, cpu.f, cpu.b, cpu.c, cpu.d, cpu.e, cpu.h, cpu.l);
    fields(cpu.a2, cpu.f2, cpu.b2, cpu.c2, cpu.d2, cpu.e2, cpu.h2, cpu.l2);
    fields(cpu.ix, cpu.iy, cpu.sp, cpu.pc, cpu.wz, cpu.i, cpu.r);
    fields(cpu.iff1, cpu.iff2, cpu.im, cpu.halted, cpu.ei_shadow, cpu.tstates);

    auto& vdp = state.vdp;
    elements(vdp.vram, vdp.cram, vdp.regs);
    fields(vdp.address, vdp.code, vdp.latch, vdp.latched, vdp.read_buffer, vdp.status);
    fields(vdp.line_counter, vdp.line_interrupt, vdp.vscroll, vdp.frame_number);

    auto& psg = state.psg;
    elements(psg.periods, psg.attenuations, psg.countdowns, psg.polarities, psg.output.levels, psg.output.steps);
    fields(psg.noise_control, psg.latched, psg.noise_shift, psg.output.fraction, psg.output.sum);

    elements(state.ram, state.slots);
    fields(state.ram_control, state.memory_control, state.io_control, state.last_pause, state.frame);
    fields(state.lines_to_skip);
}

}  // namespace tss
