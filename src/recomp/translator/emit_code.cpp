#include "recomp/translator/emit_code.h"

#include "recomp/hook_sites.h"

namespace recomp {
namespace {

using namespace tss::z80;

bool transfers_control(const Instruction& instruction) {
    return instruction.form.exit != Exit::None && instruction.form.exit != Exit::Break;
}

/// Counts the instruction's fetches, and returns the expression that performs it.
std::string begin_instruction(Code& code, const Instruction& instruction) {
    constexpr std::array<const char*, kPrefixCount> kPrefixNames{"None", "CB", "ED", "DD", "FD", "DDCB", "FDCB"};
    const auto& [address, opcode, form, operands] = instruction;
    code.owed_fetches += form.fetches;
    if (form.observable) code.settle();
    std::string text =
        base::format("perform<%s, 0x%02X>(z, bus", kPrefixNames[static_cast<std::size_t>(opcode.prefix)], opcode.byte);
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

void emit_hook(Code& code, u16 address, bool may_replace) {
    for (unsigned number = 0; number < kHookSites.size(); ++number) {
        if (kHookSites[number].address != address) continue;
        const char* site = "recomp::kHookSites";
        if (!kHookSites[number].replaces_block())
            code.line("if (patch_on(%s[%u])) [[unlikely]] fire_hook(%s[%u]);", site, number, site, number);
        else if (may_replace)
            code.line("if (patch_on(%s[%u]) && fire_hook(%s[%u])) return;", site, number, site, number);
    }
}

void emit_straight_code(Code& code, const Block& block) {
    for (const Instruction& instruction : block.instructions) {
        if (transfers_control(instruction)) return;
        code.line("%s;  // %04X", begin_instruction(code, instruction).c_str(), instruction.address);
        code.owed_cycles += instruction.form.cycles;
    }
}

void emit_exit(Code& code, const Block& block, bool tell_taken) {
    const Instruction& last = block.last();
    code.line("z.pc = 0x%04X;", block.end());
    if (transfers_control(last)) {
        const int surcharge = last.form.taken_cycles - last.form.cycles;
        const char* result = tell_taken || surcharge != 0 ? "const bool taken = " : "";
        code.line("%s%s;  // %04X", result, begin_instruction(code, last).c_str(), last.address);
        if (surcharge != 0) code.line("if (taken) z.tstates += %d;", surcharge);
        code.owed_cycles += last.form.cycles;
    }
    code.settle();
}

}  // namespace recomp
