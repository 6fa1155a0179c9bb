// The shape of Z80 instructions: length, timing, operands and how they pass control on.
#pragma once

#include <array>

#include "base/types.h"

namespace tss::z80 {

// The order counts: the handler table is indexed by prefix * 256 + opcode byte, and an index is
// turned back into a Prefix the same way.
enum class Prefix : u8 { None, CB, ED, DD, FD, DDCB, FDCB };
inline constexpr unsigned kPrefixCount = 7;

/// Why an instruction is the last of its block.
enum class Exit : u8 {
    None,
    Break,  ///< EI and LD A,R: control goes straight on, but in a new block.
    Halt,
    Repeat,  ///< LDIR and its kin.
    Jump,
    JumpIf,
    Relative,
    RelativeIf,
    Djnz,
    JumpRegister,
    Call,
    CallIf,
    Restart,
    Return,
    ReturnIf,
    ReturnFromInterrupt,
};

/// The fields of an opcode byte: xxyyyzzz, with y = ppq.
struct Fields {
    // 0xE3 is 11 100 011, so x = 3, y = 4, z = 3, p = 2 and q = 0.
    int x, y, z, p, q;
    constexpr explicit Fields(u8 opcode) : x{opcode >> 6}, y{opcode >> 3 & 7}, z{opcode & 7}, p{y >> 1}, q{y & 1} {}
};

inline constexpr int kMemoryOperand = 6;  ///< Among the register numbers B C D E H L (HL) A.

struct Form {
    u8 length = 1;
    // Counts prefixes and opcode. DD CB d op counts two, though it is four bytes long.
    u8 fetches = 1;  ///< What it adds to R.
    u8 cycles = 4;
    // A total, not an addition to `cycles`. The two are equal where being taken costs nothing
    // extra, as with JP cc.
    u8 taken_cycles = 4;     ///< When a conditional instruction jumps or repeats.
    u8 immediate_bytes = 0;  ///< The instruction's last bytes.
    bool displaced = false;  ///< The third byte is added to IX or IY.
    /// It writes memory, uses a port or involves R, so R and the T-state counter must be up to date when it runs.
    bool observable = false;
    Exit exit = Exit::None;
};

namespace detail {

// clang-format off
constexpr std::array<u8, 256> kPlainCycles{
    4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4, 7,  4,
    8, 10,  7,  6,  4,  4,  7,  4, 12, 11,  7,  6,  4,  4, 7,  4,
    7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4, 7,  4,
    7, 10, 13,  6, 11, 11, 10,  4,  7, 11, 13,  6,  4,  4, 7,  4,
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4, 7,  4,
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4, 7,  4,
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4, 7,  4,
    7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4, 7,  4,
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4, 7,  4,
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4, 7,  4,
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4, 7,  4,
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4, 7,  4,
    5, 10, 10, 10, 10, 11,  7, 11,  5, 10, 10,  4, 10, 17, 7, 11,
    5, 10, 10, 11, 10, 11,  7, 11,  5,  4, 10, 11, 10,  4, 7, 11,
    5, 10, 10, 19, 10, 11,  7, 11,  5,  4, 10,  4, 10,  4, 7, 11,
    5, 10, 10,  4, 10, 11,  7, 11,  5,  6, 10,  4, 10,  4, 7, 11,
};
// clang-format on

constexpr Exit plain_exit(u8 opcode) {
    switch (opcode) {
        case 0x10: return Exit::Djnz;
        case 0x18: return Exit::Relative;
        case 0x76: return Exit::Halt;
        case 0xC3: return Exit::Jump;
        case 0xC9: return Exit::Return;
        case 0xCD: return Exit::Call;
        case 0xE9: return Exit::JumpRegister;
        case 0xFB: return Exit::Break;
        default: break;
    }
    if ((opcode & 0xE7) == 0x20) return Exit::RelativeIf;
    // The mask drops y, which holds the condition or the restart number: 0xDA (JP C,nn) gives
    // 0xC2.
    switch (opcode & 0xC7) {
        case 0xC0: return Exit::ReturnIf;
        case 0xC2: return Exit::JumpIf;
        case 0xC4: return Exit::CallIf;
        case 0xC7: return Exit::Restart;
        default: return Exit::None;
    }
}

constexpr int plain_immediate_bytes(u8 opcode, Exit exit) {
    if (exit == Exit::Jump || exit == Exit::JumpIf || exit == Exit::Call || exit == Exit::CallIf) return 2;
    if (exit == Exit::Relative || exit == Exit::RelativeIf || exit == Exit::Djnz) return 1;
    const Fields op{opcode};
    // LD rr,nn, then the loads and stores of HL and A at a fixed address: 0x22, 0x2A, 0x32 and
    // 0x3A.
    if (op.x == 0 && ((op.z == 1 && op.q == 0) || (op.z == 2 && op.p >= 2))) return 2;
    // The truth value is the count: one byte for LD r,n, arithmetic with a constant and the two
    // port instructions, none for the rest.
    return ((op.x == 0 || op.x == 3) && op.z == 6) || opcode == 0xD3 || opcode == 0xDB;
}

/// Whether (HL) is the destination of an unprefixed instruction.
constexpr bool stores_at_hl(u8 opcode) {
    const Fields op{opcode};
    // INC, DEC and LD (HL),n have x = 0, and LD (HL),r has x = 1. Arithmetic with (HL) only reads
    // it, and 0x76 is HALT.
    return op.y == kMemoryOperand && (op.x == 0 ? op.z >= 4 && op.z <= 6 : op.x == 1 && op.z != kMemoryOperand);
}

constexpr bool uses_memory_operand(u8 opcode) {
    const Fields op{opcode};
    // Adds the reads to the stores. HALT must be kept out: its z is also 6, so DD 76 would gain a
    // displacement byte.
    return stores_at_hl(opcode) || ((op.x == 1 || op.x == 2) && op.z == kMemoryOperand && opcode != 0x76);
}

constexpr Form make_form(int prefixes, int immediate_bytes, int cycles, bool observable, Exit exit) {
    const bool short_branch = exit == Exit::RelativeIf || exit == Exit::Djnz || exit == Exit::Repeat;
    // Extra T-states: JR cc goes from 7 to 12, LDIR from 16 to 21, RET cc from 5 to 11 and CALL cc
    // from 10 to 17.
    const int when_taken = short_branch ? 5 : exit == Exit::ReturnIf ? 6 : exit == Exit::CallIf ? 7 : 0;
    // The length leaves out a displacement byte, which the callers add.
    return {.length = static_cast<u8>(prefixes + 1 + immediate_bytes),
            .fetches = static_cast<u8>(prefixes + 1),
            .cycles = static_cast<u8>(cycles),
            .taken_cycles = static_cast<u8>(cycles + when_taken),
            .immediate_bytes = static_cast<u8>(immediate_bytes),
            .observable = observable,
            .exit = exit};
}

constexpr Form plain_form(u8 opcode, bool indexed) {
    const Fields op{opcode};
    const Exit exit = plain_exit(opcode);
    // z = 2 with q = 0 covers the stores through BC, DE and a fixed address. 0xE3 is EX (SP),HL,
    // which writes to the stack.
    const bool stores = stores_at_hl(opcode) || (op.x == 0 && op.z == 2 && op.q == 0) || opcode == 0xE3;
    const bool pushes = (op.x == 3 && op.z == 5) || exit == Exit::CallIf || exit == Exit::Restart;
    const bool displaced = indexed && uses_memory_operand(opcode);
    // LD A,(IX+d) takes 7 + 4 + 8 = 19. LD (IX+d),n adds only 5, since the address is worked out
    // while n is fetched: 10 + 4 + 5 = 19.
    const int cycles = kPlainCycles[opcode] + (indexed ? 4 : 0) + (!displaced ? 0 : opcode == 0x36 ? 5 : 8);
    Form form = make_form(indexed, plain_immediate_bytes(opcode, exit), cycles,
                          stores || pushes || opcode == 0xD3 || opcode == 0xDB, exit);
    form.displaced = displaced;
    form.length += displaced;
    return form;
}

constexpr Form bit_form(u8 opcode, bool indexed) {
    const Fields op{opcode};
    const bool tests = op.x == 1;
    const bool in_memory = indexed || op.z == kMemoryOperand;
    // BIT takes 12 on (HL) and 20 on (IX+d). The others write back, and take 15 and 23.
    const int cycles = !in_memory ? 8 : (tests ? 12 : 15) + (indexed ? 8 : 0);
    Form form = make_form(1, 0, cycles, in_memory && !tests, Exit::None);
    form.displaced = indexed;
    if (indexed) form.length = 4;
    return form;
}

constexpr bool is_block_instruction(Fields op) { return op.x == 2 && op.y >= 4 && op.z <= 3; }

constexpr Form extended_form(u8 opcode) {
    const Fields op{opcode};
    // y of 6 or 7 marks the repeating forms, such as 0xB0 (LDIR). 0xA0 (LDI) has y = 4 and goes
    // straight on.
    if (is_block_instruction(op)) return make_form(1, 0, 16, true, op.y >= 6 ? Exit::Repeat : Exit::None);
    if (op.x != 1) return make_form(1, 0, 8, false, Exit::None);
    // Indexed by z. There is no entry for z = 7, whose times vary with y and stand in the next
    // table.
    constexpr std::array kCycles{12, 12, 15, 20, 8, 14, 8};
    constexpr std::array kLastColumnCycles{9, 9, 9, 9, 18, 18, 8, 8};
    const Exit exit = op.z == 5 ? Exit::ReturnFromInterrupt : opcode == 0x5F ? Exit::Break : Exit::None;
    const bool observable = op.z <= 1 || (op.z == 3 && op.q == 0) || op.z == 7;
    return make_form(1, op.z == 3 ? 2 : 0, op.z == 7 ? kLastColumnCycles[op.y] : kCycles[op.z], observable, exit);
}

}  // namespace detail

constexpr Form form_of(Prefix prefix, u8 opcode) {
    switch (prefix) {
        case Prefix::None: return detail::plain_form(opcode, false);
        case Prefix::CB: return detail::bit_form(opcode, false);
        case Prefix::ED: return detail::extended_form(opcode);
        case Prefix::DD:
        case Prefix::FD: return detail::plain_form(opcode, true);
        default: return detail::bit_form(opcode, true);
    }
}

struct Opcode {
    Prefix prefix;
    u8 byte;
};

/// `byte_at(n)` gives the instruction's nth byte. An index prefix that another prefix follows is a NOP of its own.
template <class ByteAt>
[[gnu::always_inline]] constexpr Opcode read_opcode(ByteAt byte_at) {
    const u8 first = byte_at(0);
    if (first == 0xCB) return {Prefix::CB, byte_at(1)};
    if (first == 0xED) return {Prefix::ED, byte_at(1)};
    if (first != 0xDD && first != 0xFD) return {Prefix::None, first};
    const u8 second = byte_at(1);
    // Here the displacement comes before the opcode: DD CB 05 46 is BIT 0,(IX+5), with opcode
    // 0x46.
    if (second == 0xCB) return {first == 0xDD ? Prefix::DDCB : Prefix::FDCB, byte_at(3)};
    // One byte long, so that decoding resumes at the second prefix: DD FD 21 is a NOP and then LD
    // IY,nn.
    if (second == 0xDD || second == 0xED || second == 0xFD) return {Prefix::None, 0x00};
    return {first == 0xDD ? Prefix::DD : Prefix::FD, second};
}

struct Operands {
    u16 immediate = 0;
    s8 displacement = 0;
};

template <class ByteAt>
[[gnu::always_inline]] constexpr Operands read_operands(Form form, ByteAt byte_at) {
    Operands operands;
    if (form.displaced) operands.displacement = static_cast<s8>(byte_at(2));
    // Counted from the end, so that a displacement does not shift it. 21 34 12 gives 0x12 here,
    // then 0x12 << 8 | 0x34 = 0x1234 below.
    if (form.immediate_bytes >= 1) operands.immediate = byte_at(form.length - 1);
    if (form.immediate_bytes == 2)
        operands.immediate = static_cast<u16>(operands.immediate << 8 | byte_at(form.length - 2));
    return operands;
}

}  // namespace tss::z80
