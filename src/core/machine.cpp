/*
 * Steps the console through a frame line by line: the VDP goes first, the CPU then runs to the
 * line's boundary through the replaceable callback, and the PSG makes the line's samples. The
 * machine must hold the memory map meanwhile, so a frame begins by claiming it. The pause button
 * is looked at once, after the last line.
 */
#include "core/machine.h"

#include "core/z80/interpreter.h"

namespace tss {
namespace {

void sound_line(Machine& machine) {
    // Earlier lines may still be in `samples`, so the extra source is given the tail from here on.
    const std::size_t start = machine.samples.size();
    SoundExtra* extra = machine.sound_extra;
    machine.psg.run(kCyclesPerLine, machine.samples, extra ? extra->follow(machine) : 0);
    if (extra) extra->mix(std::span{machine.samples}.subspan(start));
}

}  // namespace

u64 run_interpreter(Machine& machine, u64 target) {
    return run_until(machine, target, [&] { z80::interpret(machine.cpu); });
}

Machine::~Machine() {
    // Another machine may have claimed the map since. Only its holder clears it, because the pages
    // point into that machine's ROM and RAM.
    if (current_machine != this) return;
    current_machine = nullptr;
    memory_map = {};
}

void Machine::reset() {
    cpu.reset();
    vdp.reset();
    psg.reset();
    ram = {};
    slots = {0, 1, 2};
    ram_control = memory_control = io_control = 0;
    last_pause = false;
    frame = 0;
    line = 0;
    lines_to_skip = 0;
    samples.clear();
    memory_map = {};
    map_pages();
}

void Machine::set_run_callback(RunCallback callback) {
    run_cpu = std::move(callback);
    lines_to_skip = 0;
}

void Machine::run_frame() {
    map_pages();
    if (before_frame) {
        before_frame(*this);
        map_pages();  // It may have changed the image or run another machine.
    }
    for (line = 0; line < kLinesPerFrame; ++line) {
        vdp.step_line(line, frame, !quiet);
        cpu.tstates = run_cpu(*this, line_boundary_after(cpu.tstates));
        if (!quiet) sound_line(*this);
    }
    line = 0;
    if (pause_due()) cpu.take_nmi();
    last_pause = pause;
    ++frame;
}

}  // namespace tss
