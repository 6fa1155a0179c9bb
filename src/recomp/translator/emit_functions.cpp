#include "recomp/translator/emit_functions.h"

#include "core/memory_map.h"
#include "recomp/translator/emit_code.h"

namespace recomp {
namespace {

using tss::z80::Fields;
using tss::z80::Instruction;

/// A routine function in the making. Checks belong to its edges, hooks to its labels. PC is stored only where control
/// is handed back; in between it keeps what was last stored there.
struct Draft {
    const CodeMap& map;
    u16 entry;
    Code code;
};

/// Goes on at `to`: natively, or through the engine.
void emit_passage(Draft& draft, u16 to) {
    if (!stays_inside(draft.map, draft.entry, to))
        return draft.code.line("return context->jump(0x%04X, entry_sp);", to);
    // A write to the mapper, by the routine or by code that it called, may have switched the code at `to` out.
    if (to >= tss::kPageSize) draft.code.line("if (engine::lost_bank(context, 0x%04X)) return;", to);
    draft.code.line("goto at_%04X;", to);
}

void emit_edge(Draft& draft, u16 to) {
    draft.code.line("if (checkpoint(context, entry_sp, 0x%04X)) return;", to);
    emit_passage(draft, to);
}

/// Books the last instruction's fetches and T-states, its surcharge when taken aside.
void book_transfer(Code& code, const Instruction& last) {
    code.owed_fetches += last.form.fetches;
    code.owed_cycles += last.form.cycles;
    code.settle();
}

/// Unlike in a block, the T-states come first and the engine makes the push.
void emit_call(Draft& draft, const Block& block) {
    Code& code = draft.code;
    const Instruction& call = block.last();
    const u16 target = *call.target();
    book_transfer(code, call);
    code.line("z.wz = 0x%04X;", target);
    if (block.exit() == Exit::CallIf) {
        code.open(base::format("if (!condition<%d>(z))", Fields{call.opcode.byte}.y));
        emit_edge(draft, block.end());
        code.close();
        code.line("z.tstates += %d;", call.form.taken_cycles - call.form.cycles);
    }
    code.line("if (context->call(0x%04X, 0x%04X, entry_sp)) return;", target, block.end());
    emit_passage(draft, block.end());
}

/// LDIR and its kin: one pass, then a check before the next one or after the last.
void emit_repeat(Draft& draft, const Block& block) {
    Code& code = draft.code;
    const Instruction& repeat = block.last();
    code.owed_fetches += repeat.form.fetches;
    code.settle();
    code.line("const bool repeats = repeat_pass<0x%02X>(z);  // %04X", repeat.opcode.byte, repeat.address);
    code.owed_cycles += repeat.form.cycles;
    code.settle();
    code.open("if (repeats)");
    code.line("z.tstates += %d;", repeat.form.taken_cycles - repeat.form.cycles);
    if (Fields{repeat.opcode.byte}.z <= 1) code.line("z.wz = 0x%04X;", repeat.address + 1);
    emit_edge(draft, repeat.address);
    code.close();
    emit_edge(draft, block.end());
}

/// The test of a conditional jump, which DJNZ makes on B.
std::string jump_test(const Instruction& jump) {
    const int y = Fields{jump.opcode.byte}.y;
    if (jump.form.exit == Exit::Djnz) return "--z.b != 0";
    return base::format("condition<%d>(z)", jump.form.exit == Exit::RelativeIf ? y - 4 : y);
}

void emit_jump(Draft& draft, const Block& block) {
    Code& code = draft.code;
    const Instruction& jump = block.last();
    const u16 target = *jump.target();
    book_transfer(code, jump);
    if (jump.form.exit == Exit::Jump || jump.form.exit == Exit::Relative) {
        code.line("z.wz = 0x%04X;", target);
        return emit_edge(draft, target);
    }
    // JP cc sets WZ either way, JR cc and DJNZ only when taken.
    if (jump.form.exit == Exit::JumpIf) code.line("z.wz = 0x%04X;", target);
    code.open(base::format("if (%s)", jump_test(jump).c_str()));
    if (const int surcharge = jump.form.taken_cycles - jump.form.cycles) code.line("z.tstates += %d;", surcharge);
    if (jump.form.exit != Exit::JumpIf) code.line("z.wz = 0x%04X;", target);
    emit_edge(draft, target);
    code.close();
    emit_edge(draft, block.end());
}

/// RET, RET cc and JP (HL), after which the routine's code is left.
void emit_leaving(Draft& draft, const Block& block) {
    Code& code = draft.code;
    const Instruction& last = block.last();
    book_transfer(code, last);
    if (last.form.exit == Exit::JumpRegister) {
        code.line("context->next_line_boundary();");
        return code.line("return context->jump(z.hl(), entry_sp);");
    }
    const std::string pop = base::format("perform<None, 0x%02X>(z)", last.opcode.byte);
    if (last.form.exit == Exit::Return) {
        code.line("%s;  // %04X", pop.c_str(), last.address);
        code.line("context->next_line_boundary();");
        return code.line("return;");
    }
    code.open(base::format("if (%s)", pop.c_str()));
    code.line("z.tstates += %d;", last.form.taken_cycles - last.form.cycles);
    code.line("context->next_line_boundary();");
    code.line("return;");
    code.close();
    emit_edge(draft, block.end());
}

void emit_ways_out(Draft& draft, const Block& block) {
    const Exit exit = block.exit();
    if (is_call(exit)) return emit_call(draft, block);
    if (exit == Exit::Repeat) return emit_repeat(draft, block);
    if (exit == Exit::Return || exit == Exit::ReturnIf || exit == Exit::JumpRegister) return emit_leaving(draft, block);
    if (block.last().target()) return emit_jump(draft, block);
    draft.code.settle();
    emit_edge(draft, block.end());
}

}  // namespace

std::string emit_block(const Block& block) {
    Code code;
    code.open(base::format("void block_%04X(Z80State* registers)", block.start()));
    code.line("Z80State& z = *registers;");
    code.line("z.ei_shadow = 0;");
    emit_hook(code, block.start());
    emit_straight_code(code, block);
    emit_exit(code, block);
    code.close();
    return code.text;
}

std::string emit_routine(const CodeMap& map, u16 entry, const std::set<u16>& extent, RoutineSites& sites) {
    Draft draft{map, entry};
    Code& code = draft.code;
    code.open(base::format("void routine_%04X(EngineContext* context)", entry));
    code.line("Z80State& z = *context->regs;");
    code.line("[[maybe_unused]] const u16 entry_sp = z.sp;");
    code.line("z.ei_shadow = 0;");
    code.line("goto at_%04X;", entry);
    list_routine_sites(extent, sites);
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
