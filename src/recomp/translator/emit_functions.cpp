#include "recomp/translator/emit_functions.h"

#include "core/memory_map.h"
#include "recomp/translator/emit_code.h"

namespace recomp {
namespace {

/// A routine function in the making. Checks belong to its edges, hooks to its labels.
struct Draft {
    const CodeMap& map;
    u16 entry;
    Code code;
};

/// Goes on at `to`, which PC holds already: natively, or through the engine.
void emit_passage(Draft& draft, const Block& from, u16 to) {
    if (!stays_inside(draft.map, draft.entry, from.start(), to))
        return draft.code.line("return run.jump(0x%04X, entry_sp);", to);
    if (to >= tss::kPageSize) draft.code.line("if (run.lost_bank()) return;");
    draft.code.line("goto at_%04X;", to);
}

void emit_edge(Draft& draft, const Block& from, u16 to) {
    draft.code.line("if (run.check(entry_sp)) return;");
    emit_passage(draft, from, to);
}

/// Unlike in a block, the T-states come first and the engine makes the push.
void emit_call(Draft& draft, const Block& block) {
    Code& code = draft.code;
    const tss::z80::Instruction& call = block.last();
    const u16 target = *call.target();
    code.owed_fetches += call.form.fetches;
    code.owed_cycles += call.form.cycles;
    code.settle();
    code.line("z.pc = 0x%04X;", block.end());
    code.line("z.wz = 0x%04X;", target);
    if (block.exit() == Exit::CallIf) {
        code.open(base::format("if (!condition<%d>(z))", tss::z80::Fields{call.opcode.byte}.y));
        emit_edge(draft, block, block.end());
        code.close();
        code.line("z.tstates += %d;", call.form.taken_cycles - call.form.cycles);
    }
    code.line("if (run.call(0x%04X, 0x%04X, entry_sp)) return;", target, block.end());
    emit_passage(draft, block, block.end());
}

void emit_transfer(Draft& draft, const Block& block) {
    if (const std::optional<u16> target = block.last().target()) return emit_edge(draft, block, *target);
    draft.code.line("run.next_line_boundary();");
    draft.code.line("return%s;", block.exit() == Exit::JumpRegister ? " run.jump(z.pc, entry_sp)" : "");
}

void emit_ways_out(Draft& draft, const Block& block) {
    const Exit exit = block.exit();
    if (is_call(exit)) return emit_call(draft, block);
    const bool conditional = goes_on(exit) && exit != Exit::None && exit != Exit::Break;
    emit_exit(draft.code, block, conditional);
    if (!goes_on(exit)) return emit_transfer(draft, block);
    if (conditional) {
        draft.code.open("if (taken)");
        emit_transfer(draft, block);
        draft.code.close();
    }
    emit_edge(draft, block, block.end());
}

}  // namespace

std::string emit_block(const Block& block) {
    Code code;
    code.open(base::format("void block_%04X(Z80State* registers)", block.start()));
    code.line("Z80State& z = *registers;");
    code.line("const MemoryMap& bus = memory_map;");
    code.line("z.ei_shadow = 0;");
    emit_hook(code, block.start());
    emit_straight_code(code, block);
    emit_exit(code, block, false);
    code.close();
    return code.text;
}

std::string emit_routine(const CodeMap& map, u16 entry, const std::set<u16>& extent, RoutineSites& sites) {
    Draft draft{map, entry};
    Code& code = draft.code;
    code.open(base::format("void routine_%04X(engine::Run& run)", entry));
    code.line("Z80State& z = *run.regs;");
    code.line("[[maybe_unused]] const MemoryMap& bus = run.bus;");
    code.line("[[maybe_unused]] const u16 entry_sp = z.sp;");
    code.line("z.ei_shadow = 0;");
    code.line("goto at_%04X;", entry);
    for (const u16 start : extent) {
        const Block& block = map.blocks.at(start);
        code.open(base::format("at_%04X:", start));
        emit_hook(code, start, &sites);
        emit_straight_code(code, block);
        emit_ways_out(draft, block);
        code.close();
    }
    code.close();
    return code.text;
}

}  // namespace recomp
