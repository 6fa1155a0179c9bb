/*
 * Builds the table of handlers, one compiled for each pair of prefix and opcode byte. A handler
 * reads its operands while PC still points at the instruction, moves PC past it, counts R,
 * performs the work and then adds the T-states.
 */
#include "core/z80/interpreter.h"

#include "core/z80/instructions.h"

namespace tss::z80 {
namespace {

struct BytesAt {
    u16 start;
    [[gnu::always_inline]] u8 operator()(int n) const { return read8(static_cast<u16>(start + n)); }
};

template <Prefix prefix, u8 opcode>
Exit run_instruction(Z80State& z) {
    constexpr Form form = form_of(prefix, opcode);
    Operands operands;
    if constexpr (form.displaced || form.immediate_bytes > 0) operands = read_operands(form, BytesAt{z.pc});
    // Cleared before `perform`, so that EI can set it again and it lasts until the next handler
    // runs.
    z.ei_shadow = 0;
    z.pc += form.length;
    z.count_fetches(form.fetches);
    const bool taken = perform<prefix, opcode>(z, operands.immediate, operands.displacement);
    z.tstates += taken ? form.taken_cycles : form.cycles;
    return form.exit;
}

template <unsigned... index>
constexpr std::array<Handler, sizeof...(index)> make_handlers(std::integer_sequence<unsigned, index...>) {
    return {run_instruction<Prefix{index / 256}, index % 256>...};
}

}  // namespace

constinit const std::array<Handler, kPrefixCount* 256> kHandlers =
    make_handlers(std::make_integer_sequence<unsigned, kPrefixCount * 256>{});

}  // namespace tss::z80
