/*
 * Builds the C++ text for decoded Z80 code. Fetches and T-states add up in Code while instructions
 * are emitted, and settle writes them as one count call. A block emits its hook, then the straight
 * code, then the exit; a routine calls list_routine_sites first, and writes its own exits instead
 * of using emit_exit.
 */
#include "recomp/translator/emit_code.h"

#include "recomp/hook_sites.h"

namespace recomp {
namespace {

using namespace tss::z80;

// emit_straight_code and emit_exit both ask this, so that the last instruction is emitted exactly
// once; one that ends its block with Break counts as straight code.
bool transfers_control(const Instruction& instruction) {
    return instruction.form.exit != Exit::None && instruction.form.exit != Exit::Break;
}

/// Counts the instruction's fetches, and returns the expression that performs it.
std::string begin_instruction(Code& code, const Instruction& instruction) {
    constexpr std::array<const char*, kPrefixCount> kPrefixNames{"None", "CB", "ED", "DD", "FD", "DDCB", "FDCB"};
    const auto& [address, opcode, form, operands] = instruction;
    code.owed_fetches += form.fetches;
    // The instruction's own fetches are booked with the earlier ones, before it runs; its T-states
    // are not, as callers add them afterwards.
    if (form.observable) code.settle();
    std::string text =
        base::format("perform<%s, 0x%02X>(z", kPrefixNames[static_cast<std::size_t>(opcode.prefix)], opcode.byte);
    // The displacement is the third argument, so a displaced instruction passes an immediate even
    // when it has none: LD (IX+5),0x2A gives 0x2A, then 5.
    if (form.immediate_bytes > 0 || form.displaced) text += base::format(", 0x%02X", operands.immediate);
    if (form.displaced) text += base::format(", %d", operands.displacement);
    return text + ")";
}

}  // namespace

void Code::line(const char* pattern, ...) {
    std::va_list arguments;
    va_start(arguments, pattern);
    text += std::string(4 * depth, ' ') + base::format_list(pattern, arguments) + '\n';
    va_end(arguments);
}

void Code::open(const std::string& head) {
    line("%s {", head.c_str());
    ++depth;
}

void Code::close() {
    --depth;
    line("}");
}

void Code::settle() {
    if (owed_fetches != 0 || owed_cycles != 0) line("count(z, %u, %u);", owed_fetches, owed_cycles);
    owed_fetches = owed_cycles = 0;
}

void list_routine_sites(const std::set<u16>& extent, RoutineSites& sites) {
    // Only the numbers start afresh: if one routine took records 0 and 1, the next begins at 2 in
    // the same rows.
    sites.numbers.clear();
    for (const tss::HookSite& site : block_hook_sites) {
        if (site.replaces_block() || !extent.contains(site.address)) continue;
        sites.numbers[site.address] = sites.count++;
        sites.rows += base::format("    {Patch{%u}, 0x%04X},\n", static_cast<unsigned>(site.patch), site.address);
    }
}

void emit_hook(Code& code, u16 address, RoutineSites* routine_sites) {
    for (unsigned number = 0; number < block_hook_sites.size(); ++number) {
        const tss::HookSite& site = block_hook_sites[number];
        if (site.address != address || (site.replaces_block() && routine_sites)) continue;
        std::string record = base::format("recomp::block_hook_sites[%u]", number);
        // at() throws unless list_routine_sites has run for this routine's extent; it leaves out
        // the same sites as the test above.
        if (routine_sites) record = base::format("routine_hook_sites[%u]", routine_sites->numbers.at(address));
        // A block builds the context for the call; a routine hands on its own.
        const std::string call = base::format("call_hook(recomp::kBlockHooks[%u], %s, %s)", number, record.c_str(),
                                              routine_sites ? "*context" : "{current_machine, registers}");
        const auto patch = static_cast<unsigned>(site.patch);
        if (!site.replaces_block()) {
            code.line("if (patch_on(Patch{%u})) [[unlikely]] %s;", patch, call.c_str());
            continue;
        }
        // The handler runs the block's range itself, from the block's start.
        code.open(base::format("if (patch_on(Patch{%u})) [[unlikely]]", patch));
        code.line("z.pc = 0x%04X;", site.address);
        code.line("%s;", call.c_str());
        code.line("return;");
        code.close();
    }
}

void emit_straight_code(Code& code, const Block& block) {
    for (const Instruction& instruction : block.instructions) {
        if (transfers_control(instruction)) return;
        code.line("%s;  // %04X", begin_instruction(code, instruction).c_str(), instruction.address);
        code.owed_cycles += instruction.form.cycles;
    }
}

void emit_exit(Code& code, const Block& block) {
    const Instruction& last = block.last();
    // Stored before the last instruction, so that a call pushes it as the return address and a
    // condition that fails leaves it standing.
    code.line("z.pc = 0x%04X;", block.end());
    if (transfers_control(last)) {
        const int surcharge = last.form.taken_cycles - last.form.cycles;
        const char* result = surcharge != 0 ? "const bool taken = " : "";
        code.line("%s%s;  // %04X", result, begin_instruction(code, last).c_str(), last.address);
        // Known only at run time, so it cannot join the owed sum: JR cc has 7 T-states, and 5 more
        // when taken.
        if (surcharge != 0) code.line("if (taken) z.tstates += %d;", surcharge);
        code.owed_cycles += last.form.cycles;
    }
    code.settle();
}

}  // namespace recomp
