/*
 * Turns control and data accesses into changes of the chip's memories and registers, and steps its
 * state line by line. A pair of control bytes sets the address and code that later data accesses
 * use, and each data access moves the address on. Once a line, the registers and colours are
 * recorded before the line is scanned, and then the flags behind the interrupt level are updated.
 */
#include "core/vdp.h"

#include <utility>

#include "core/vdp_line.h"

namespace tss {
namespace {

enum Code : u8 { kReadVram, kWriteVram, kWriteRegister, kWriteCram };

void advance(VdpState& vdp) { vdp.address = (vdp.address + 1) % kVramSize; }

void refill_buffer(VdpState& vdp) {
    vdp.read_buffer = vdp.vram[vdp.address % kVramSize];
    advance(vdp);
}

/// The counter runs through the picture and one line more, and is held at its reload value for the rest of the frame.
void count_line(VdpState& vdp, int line) {
    const bool counting = line <= kScreenHeight;
    if (counting && vdp.line_counter > 0) {
        --vdp.line_counter;
        return;
    }
    // An interval of 2 counts 2, 1, 0 and then reloads, so every third counted line raises the
    // flag; an interval of 0 raises it on each.
    vdp.line_counter = vdp.regs.line_interval();
    if (counting) vdp.line_interrupt = 1;
}

}  // namespace

void VdpState::write_control(u8 value) {
    latched = !latched;
    if (latched) {
        latch = value;
        // The low address byte changes at once, without waiting for the second byte.
        address = (address & 0x3F00) | value;
        return;
    }
    code = value >> 6;
    address = static_cast<u16>((value & 0x3F) << 8 | latch);
    const unsigned number = value & 0x0F;
    // Reads return the buffer, so it must hold the first byte before any data read.
    if (code == kReadVram) refill_buffer(*this);
    if (code == kWriteRegister && number < regs.size()) regs[number] = latch;
}

void VdpState::write_data(u8 value) {
    latched = 0;
    if (code == kWriteCram)
        cram[address % kCramSize] = value & 0x3F;
    else
        vram[address % kVramSize] = value;
    // A write also replaces the buffer, so the next data read returns this value first.
    read_buffer = value;
    advance(*this);
}

u8 VdpState::read_status() {
    latched = 0;
    line_interrupt = 0;
    return std::exchange(status, 0);
}

u8 VdpState::read_data() {
    latched = 0;
    const u8 value = read_buffer;
    refill_buffer(*this);
    return value;
}

void Vdp::reset() {
    static_cast<VdpState&>(*this) = {};
    frame_vram = {};
    lines = {};
    picture.fill(expand_colour(0));
}

void Vdp::step_line(int line, u64 frame, bool draw) {
    if (line == 0) {
        frame_vram = vram;
        frame_number = static_cast<u32>(frame);
        vscroll = regs.scroll_y();
    }
    if (line < kScreenHeight) {
        LineRecord& record = lines[line];
        record.regs = regs;
        record.cram = cram;
        record.vscroll = vscroll;
        scan_line(*this, line, draw);
    }
    count_line(*this, line);
    if (line == kFrameInterruptLine) status |= vdp_status::kFrameInterrupt;
}

}  // namespace tss
