/*
 * Carries a speculative run through calls and jumps, on thread-local state that `begin_run` must
 * reset first. Translated routines enter by `EngineContext::call` and `jump`; both hand over to
 * `run_until_return`, which picks a routine or a block at each PC until SP shows a return. Once
 * the give-up flag is set, the nested levels return one after another.
 */
#include "core/engine/run.h"

#include "core/engine/engine.h"
#include "core/z80/operations.h"

namespace tss {
namespace engine {

constinit thread_local LineClock line_clock;
constinit thread_local u8 give_up_flag = 0;
constinit thread_local bool port_touched = false;
constinit thread_local Engine* running_engine = nullptr;

void begin_run(Engine& engine, u64 line_end) {
    running_engine = &engine;
    line_clock = {line_end, 0};
    give_up_flag = 0;
    port_touched = false;
}

bool lines_allowed(const Machine& machine, u32 lines, bool port_touched) {
    // Port accesses count against a run only once it has crossed a line boundary.
    if (lines == 0) return true;
    if (port_touched || machine.vdp.regs.line_interrupts_on()) return false;
    // The last line before the next interrupt: this frame's, the pause at the frame's end, or the next frame's.
    constexpr int kBeforeInterrupt = kFrameInterruptLine - 1;
    // On line `kBeforeInterrupt` itself the limit equals the line, so not one boundary may be
    // crossed; one line later the limit lies at the frame's end or in the next frame.
    const u32 limit = machine.line <= kBeforeInterrupt ? kBeforeInterrupt
                      : machine.pause_due()            ? kLinesPerFrame - 1
                                                       : kLinesPerFrame + kBeforeInterrupt;
    return machine.line + lines <= limit;
}

void run_until_return(Machine& machine, u16 start, bool routines, std::optional<u16> limit) {
    Z80State& cpu = machine.cpu;
    cpu.pc = start;
    // A return is seen by SP alone. If a call's push leaves SP at DFEE, that is the limit, and the
    // RET that makes it DFF0 ends the loop.
    const u16 highest = limit.value_or(cpu.sp);
    EngineContext context{&machine, &cpu};
    while (cpu.sp <= highest) {
        if (cpu.halted) give_up_flag = 1;
        if (context.should_give_up()) return;
        if (const Routine* routine = routines ? running_engine->routine_at(machine) : nullptr) {
            routine->entry->function(&context);
        } else {
            machine.run_block(*running_engine->blocks);
            context.next_line_boundary();
        }
    }
}

}  // namespace engine

bool EngineContext::should_give_up() const {
    using namespace engine;
    // Once set, the flag stays set until the next `begin_run`, so later checks can't change the
    // answer.
    if (give_up_flag) return true;
    if (machine->irq_due() || !lines_allowed(*machine, line_clock.lines, port_touched)) give_up_flag = 1;
    return give_up_flag != 0;
}

bool EngineContext::call(u16 target, u16 return_address, u16 entry_sp) const {
    using namespace engine;
    if (give_up_flag) return true;
    const u16 caller_sp = regs->sp;
    regs->push16(return_address);
    next_line_boundary();
    run_until_return(*machine, target, true, regs->sp);
    // The caller goes on without a check, yet the callee's RET ended a block.
    if (machine->irq_due() || regs->halted) give_up_flag = 1;
    if (give_up_flag) return true;
    // False lets the caller go on in its own code, which is right only if the callee came back to
    // the expected place with the stack level.
    if (regs->sp == caller_sp && regs->pc == return_address) return false;
    // The callee returned elsewhere or moved the stack. The rest of the caller is run from PC
    // until SP passes the caller's entry, and true tells the caller to stop.
    run_until_return(*machine, regs->pc, true, entry_sp);
    return true;
}

void EngineContext::jump(u16 target, u16 entry_sp) const {
    if (!engine::give_up_flag) engine::run_until_return(*machine, target, true, entry_sp);
}

}  // namespace tss
