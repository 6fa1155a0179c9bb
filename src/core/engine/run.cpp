#include "core/engine/run.h"

#include "core/engine/engine.h"
#include "core/z80/operations.h"

namespace tss::engine {

bool lines_allowed(const Machine& machine, u32 lines, bool port_touched) {
    if (lines == 0) return true;
    if (port_touched || machine.vdp.regs.line_interrupts_on()) return false;
    // The last line before the next interrupt: this frame's, the pause at the frame's end, or the next frame's.
    constexpr int kBeforeInterrupt = kFrameInterruptLine - 1;
    const u32 limit = machine.line <= kBeforeInterrupt ? kBeforeInterrupt
                      : machine.pause_due()            ? kLinesPerFrame - 1
                                                       : kLinesPerFrame + kBeforeInterrupt;
    return machine.line + lines <= limit;
}

void Run::next_line_boundary() {
    if (regs->tstates < clock.next_boundary) return;
    ++clock.lines;
    clock.next_boundary = line_boundary_after(regs->tstates);
}

bool Run::should_give_up() {
    if (machine->irq_due() || !lines_allowed(*machine, clock.lines, port_touched)) give_up_flag = true;
    return give_up_flag;
}

bool Run::check(u16 entry_sp) {
    next_line_boundary();
    return regs->sp > entry_sp || should_give_up();
}

bool Run::lost_bank() {
    if (!in_home_bank(*machine, regs->pc)) give_up_flag = true;
    return give_up_flag;
}

bool Run::call(u16 target, u16 return_address, u16 entry_sp) {
    const u16 caller_sp = regs->sp;
    z80::push16(*regs, bus, return_address);
    next_line_boundary();
    run_until_return(target, regs->sp);
    // The caller goes on without a check, yet the callee's RET ended a block.
    if (machine->irq_due() || regs->halted) give_up_flag = true;
    if (give_up_flag) return true;
    if (regs->sp == caller_sp && regs->pc == return_address) return false;
    run_until_return(regs->pc, entry_sp);
    return true;
}

void Run::run_until_return(u16 start, u16 limit) {
    regs->pc = start;
    while (regs->sp <= limit) {
        if (regs->halted) give_up_flag = true;
        if (should_give_up()) return;
        if (const Routine* routine = engine.routine_at(*machine)) {
            routine->entry->function(*this);
        } else {
            run_block(*machine, *engine.blocks);
            next_line_boundary();
        }
    }
}

}  // namespace tss::engine
