// The one definition of each Z80 instruction. The interpreter calls `perform` with operands that it has just fetched,
// translated code with constants.
#pragma once

#include "core/z80/decode.h"
#include "core/z80/operations.h"

namespace tss::z80 {

/// Condition number `code`: NZ, Z, NC, C, PO, PE, P, M.
template <int code>
[[gnu::always_inline]] inline bool condition(const Z80State& z) {
    // Two neighbouring codes share a flag, and the odd one wants it set: code 2 (NC) holds while
    // carry is clear, code 3 (C) while it is set.
    constexpr u8 kTested = code < 2 ? kZero : code < 4 ? kCarry : code < 6 ? kParity : kSign;
    return ((z.f & kTested) != 0) == (code % 2 == 1);
}

namespace detail {

/// What stands for HL under a prefix.
enum class Pointer { HL, IX, IY };

constexpr Pointer pointer_of(Prefix prefix) {
    if (prefix == Prefix::DD || prefix == Prefix::DDCB) return Pointer::IX;
    return prefix == Prefix::FD || prefix == Prefix::FDCB ? Pointer::IY : Pointer::HL;
}

// Register pairs by number. Opcodes call both SP and AF 3.
enum Pair { kBC, kDE, kHL, kSP, kAF };

template <Pointer pointer, int pair>
[[gnu::always_inline]] inline u16 get_pair(const Z80State& z) {
    if constexpr (pair == kBC)
        return z.bc();
    else if constexpr (pair == kDE)
        return z.de();
    else if constexpr (pair == kSP)
        return z.sp;
    else if constexpr (pair == kAF)
        return z.af();
    else if constexpr (pointer == Pointer::HL)
        return z.hl();
    else
        return pointer == Pointer::IX ? z.ix : z.iy;
}

// `word` may run past 16 bits: DEC SP at 0 passes 0xFFFFFFFF, which the cast brings to 0xFFFF.
template <Pointer pointer, int pair>
[[gnu::always_inline]] inline void set_pair(Z80State& z, unsigned word) {
    if constexpr (pair == kBC)
        z.set_bc(word);
    else if constexpr (pair == kDE)
        z.set_de(word);
    else if constexpr (pair == kSP)
        z.sp = static_cast<u16>(word);
    else if constexpr (pair == kAF)
        z.set_af(word);
    else if constexpr (pointer == Pointer::HL)
        z.set_hl(word);
    else
        (pointer == Pointer::IX ? z.ix : z.iy) = static_cast<u16>(word);
}

inline constexpr int kH = 4, kL = 5;
// The slot of (HL) is null, so whoever uses `kRegister` must first rule out kMemoryOperand. H and
// L here are the real ones, whatever the prefix.
constexpr std::array<u8 Z80State::*, 8> kRegisters{&Z80State::b, &Z80State::c, &Z80State::d, &Z80State::e,
                                                   &Z80State::h, &Z80State::l, nullptr,      &Z80State::a};
template <int number>
constexpr u8 Z80State::*kRegister = kRegisters[number];

/// The address of (HL), (IX+d) or (IY+d). The indexed ones pass through WZ.
template <Pointer pointer>
[[gnu::always_inline]] inline u16 memory_operand(Z80State& z, s8 displacement) {
    // INC (IX+d) comes through here twice, to read and to write, and gets the same address and WZ
    // because IX has not changed. Plain (HL) leaves WZ alone. The displacement is signed: IX =
    // 0x1000 with -1 gives 0x0FFF.
    if constexpr (pointer == Pointer::HL)
        return z.hl();
    else
        return z.wz = static_cast<u16>(get_pair<pointer, kHL>(z) + displacement);
}

/// Operand `number` of B C D E H L (HL) A. Under an index prefix H and L are that register's halves.
template <Pointer pointer, int number>
[[gnu::always_inline]] inline u8 get(Z80State& z, s8 displacement) {
    if constexpr (number == kMemoryOperand)
        return read8(memory_operand<pointer>(z, displacement));
    else if constexpr (number == kH && pointer != Pointer::HL)
        return high_byte(get_pair<pointer, kHL>(z));
    else if constexpr (number == kL && pointer != Pointer::HL)
        return low_byte(get_pair<pointer, kHL>(z));
    else
        return z.*kRegister<number>;
}

template <Pointer pointer, int number>
[[gnu::always_inline]] inline void set(Z80State& z, s8 displacement, u8 value) {
    if constexpr (number == kMemoryOperand) {
        write8(memory_operand<pointer>(z, displacement), value);
    } else if constexpr ((number == kH || number == kL) && pointer != Pointer::HL) {
        // An index register is one word, so its other half must be put back: LD IXH,0x12 turns
        // 0xABCD into 0x12CD.
        const u16 old = get_pair<pointer, kHL>(z);
        set_pair<pointer, kHL>(z, number == kH ? make_word(value, low_byte(old)) : make_word(high_byte(old), value));
    } else {
        z.*kRegister<number> = value;
    }
}

/// POP, RET and their kin.
[[gnu::always_inline]] inline u16 pop(Z80State& z) {
    const u16 word = read16(z.sp);
    z.sp += 2;
    return word;
}

/// CPL.
[[gnu::always_inline]] inline void complement(Z80State& z) {
    z.a = ~z.a;
    // Bits 5 and 3 come from the inverted A, so the inversion must come first. S, Z, P/V and C
    // stay.
    z.f = (z.f & ~kUndocumented) | (z.a & kUndocumented) | kHalfCarry | kSubtract;
}

/// LD A,I and LD A,R.
[[gnu::always_inline]] inline void load_special(Z80State& z, u8 value) {
    z.a = value;
    // P/V takes IFF2, which lets a program find out whether interrupts were enabled. C stays,
    // while H and N are cleared.
    z.f = low_byte(carry(z) | sz_flags(value) | (z.iff2 ? kParity : 0));
}

/// The rotates and shifts after CB, through their operations. SLA and SRL have none of their own.
template <Shift kind>
[[gnu::always_inline]] inline u8 rotate_or_shift(Z80State& z, u8 value) {
    if constexpr (kind == Shift::Rlc)
        return z.rlc(value);
    else if constexpr (kind == Shift::Rrc)
        return z.rrc(value);
    else if constexpr (kind == Shift::Rl)
        return z.rl(value);
    else if constexpr (kind == Shift::Rr)
        return z.rr(value);
    else if constexpr (kind == Shift::Sra)
        return z.sra(value);
    else if constexpr (kind == Shift::Sll)
        return z.sll(value);
    else
        return shift<kind>(z, value);
}

/// BIT. Bits 5 and 3 come from `leaked`: the register itself, or the high byte of WZ for a byte in memory.
[[gnu::always_inline]] inline void test_bit(Z80State& z, int bit, u8 value, u8 leaked) {
    const unsigned tested = value & 1u << bit;
    // S can be set only by testing bit 7, since `tested` holds no bit but the chosen one. BIT 7 of
    // 0x80 gives S without Z; of 0x00, Z and P/V together.
    z.f = low_byte(carry(z) | kHalfCarry | (leaked & kUndocumented) | (tested ? tested & kSign : kZero | kParity));
}

template <int operation>
[[gnu::always_inline]] inline void arithmetic(Z80State& z, u8 value) {
    // The order is that of y: ADD, ADC, SUB, SBC, AND, XOR, OR, CP. XOR and OR store A inside the
    // call that makes the flags from it.
    if constexpr (operation == 0)
        z.add8(value, 0);
    else if constexpr (operation == 1)
        z.add8(value, carry(z));
    else if constexpr (operation == 2)
        z.sub8(value);
    else if constexpr (operation == 3)
        z.sbc8(value);
    else if constexpr (operation == 4)
        z.and8(value);
    else if constexpr (operation == 5)
        z.f = szp_flags(z.a ^= value);
    else if constexpr (operation == 6)
        z.f = szp_flags(z.a |= value);
    else
        z.cp8(value);
}

/// LD A,(address) and its reverse.
template <bool loads>
[[gnu::always_inline]] inline void transfer_a(Z80State& z, u16 address) {
    if constexpr (loads)
        z.a = read8(address);
    else
        write8(address, z.a);
    // A store puts A in WZ's high byte: LD (0x12FF),A with A = 0x56 leaves 0x5600, as the carry
    // out of the low byte is lost. A load from there leaves 0x1300.
    z.wz = loads ? static_cast<u16>(address + 1) : make_word(z.a, low_byte(address + 1));
}

/// LD rr,(address) and its reverse.
template <bool loads, Pointer pointer, int pair>
[[gnu::always_inline]] inline void transfer_pair(Z80State& z, u16 address) {
    if constexpr (loads)
        set_pair<pointer, pair>(z, read16(address));
    else
        write16(address, get_pair<pointer, pair>(z));
    z.wz = address + 1;
}

/// Opcodes 0x00 to 0x3F, but the jumps.
template <Pointer pointer, u8 opcode>
[[gnu::always_inline]] inline void first_quarter(Z80State& z, u16 immediate, s8 d) {
    // The first match wins, so the z = 2 forms of HL must come before the general ones, which
    // would take them for transfers of A. Of those, p = 3 uses the fixed address, the others BC or
    // DE. NOP matches nothing and leaves the state as it is.
    constexpr Fields op{opcode};
    if constexpr (opcode == 0x08)
        std::swap(z.a, z.a2), std::swap(z.f, z.f2);
    else if constexpr (op.z == 1 && op.q == 0)
        set_pair<pointer, op.p>(z, immediate);
    else if constexpr (op.z == 1)
        set_pair<pointer, kHL>(z, z.add16(get_pair<pointer, kHL>(z), get_pair<pointer, op.p>(z)));
    else if constexpr (op.z == 2 && op.p == kHL)
        transfer_pair<op.q == 1, pointer, kHL>(z, immediate);
    else if constexpr (op.z == 2)
        transfer_a<op.q == 1>(z, op.p == 3 ? immediate : get_pair<pointer, op.p>(z));
    else if constexpr (op.z == 3)
        set_pair<pointer, op.p>(z, get_pair<pointer, op.p>(z) + (op.q ? -1 : 1));
    else if constexpr (op.z == 4)
        set<pointer, op.y>(z, d, z.inc8(get<pointer, op.y>(z, d)));
    else if constexpr (op.z == 5)
        set<pointer, op.y>(z, d, z.dec8(get<pointer, op.y>(z, d)));
    else if constexpr (op.z == 6)
        set<pointer, op.y>(z, d, low_byte(immediate));
    else if constexpr (opcode == 0x07)
        rotate_accumulator<Shift::Rlc>(z);
    else if constexpr (opcode == 0x0F)
        z.rrca();
    else if constexpr (opcode == 0x17)
        z.rla();
    else if constexpr (opcode == 0x1F)
        z.rra();
    else if constexpr (opcode == 0x27)
        z.daa();
    else if constexpr (opcode == 0x2F)
        complement(z);
    else if constexpr (opcode == 0x37)
        z.f = (z.f & kSignZeroParity) | (z.a & kUndocumented) | kCarry;
    else if constexpr (opcode == 0x3F)
        z.ccf();
}

/// Opcodes 0xC0 to 0xFF, but the control transfers.
template <Pointer pointer, u8 opcode>
[[gnu::always_inline]] inline void last_quarter(Z80State& z, u8 immediate) {
    constexpr Fields op{opcode};
    // PUSH and POP give number 3 to AF, where the other instructions have SP.
    constexpr int stacked = op.p == kSP ? kAF : op.p;
    if constexpr (op.z == 1 && op.q == 0) {
        set_pair<pointer, stacked>(z, pop(z));
    } else if constexpr (op.z == 5 && op.q == 0) {
        z.push16(get_pair<pointer, stacked>(z));
    } else if constexpr (op.z == 6) {
        arithmetic<op.y>(z, immediate);
    } else if constexpr (opcode == 0xD3) {
        memory_map.on_port_out(make_word(z.a, immediate), z.a);
        z.wz = make_word(z.a, immediate + 1);
    } else if constexpr (opcode == 0xDB) {
        // Formed before the read, which overwrites A, the upper half of the port address.
        const u16 port = make_word(z.a, immediate);
        z.a = memory_map.on_port_in(port);
        z.wz = port + 1;
    } else if constexpr (opcode == 0xD9) {
        z.exx();
    } else if constexpr (opcode == 0xE3) {
        set_pair<pointer, kHL>(z, z.ex_sp(get_pair<pointer, kHL>(z)));
    } else if constexpr (opcode == 0xEB) {
        // Names D, E, H and L directly, so an index prefix has no effect: DD EB still swaps DE
        // with HL.
        std::swap(z.d, z.h), std::swap(z.e, z.l);
    } else if constexpr (opcode == 0xF3) {
        z.iff1 = z.iff2 = 0;
    } else if constexpr (opcode == 0xFB) {
        // The interpreter's handlers clear `ei_shadow` before an instruction does its work, so the
        // mark set here stands until the next one runs.
        z.iff1 = z.iff2 = z.ei_shadow = 1;
    } else if constexpr (opcode == 0xF9) {
        z.sp = get_pair<pointer, kHL>(z);
    }
}

template <Pointer pointer, u8 opcode>
[[gnu::always_inline]] inline void plain(Z80State& z, u16 immediate, s8 d) {
    constexpr Fields op{opcode};
    if constexpr (op.x == 0) {
        first_quarter<pointer, opcode>(z, immediate, d);
    } else if constexpr (op.x == 1) {
        // Beside (IX+d), H and L are themselves.
        constexpr Pointer source = op.y == kMemoryOperand ? Pointer::HL : pointer;
        // DD 66 d, LD H,(IX+d), has z = 6 and so loads the real H, while DD 67 puts A into the
        // high half of IX.
        constexpr Pointer destination = op.z == kMemoryOperand ? Pointer::HL : pointer;
        set<destination, op.y>(z, d, get<source, op.z>(z, d));
    } else if constexpr (op.x == 2) {
        arithmetic<op.y>(z, get<pointer, op.z>(z, d));
    } else {
        last_quarter<pointer, opcode>(z, low_byte(immediate));
    }
}

/// After CB. The indexed forms always work on memory, and copy their result to the register that the opcode names.
template <Pointer pointer, u8 opcode>
[[gnu::always_inline]] inline void bits(Z80State& z, s8 d) {
    constexpr Fields op{opcode};
    constexpr int operand = pointer == Pointer::HL ? op.z : kMemoryOperand;
    u8 value = get<pointer, operand>(z, d);
    if constexpr (op.x == 1) {
        // For (IX+d), `get` has just put the address in WZ, so its high byte is what leaks. For
        // (HL), WZ still holds what an earlier instruction left. The operand must therefore be
        // read before this.
        test_bit(z, op.y, value, operand == kMemoryOperand ? high_byte(z.wz) : value);
    } else {
        if constexpr (op.x == 0) {
            // y is the operation's place in Shift, so the enum must keep the opcode order.
            value = rotate_or_shift<Shift{op.y}>(z, value);
        } else {
            value = low_byte(op.x == 2 ? value & ~(1u << op.y) : value | 1u << op.y);
        }
        set<pointer, operand>(z, d, value);
        // DD CB d 00 rotates (IX+d) and copies the result to B. With z = 6 there is no copy, which
        // also keeps the null entry of `kRegisters` out of use. H and L are the real registers
        // here.
        if constexpr (operand != op.z) z.*kRegister<op.z> = value;
    }
}

template <u8 opcode>
[[gnu::always_inline]] inline bool block_step(Z80State& z) {
    constexpr Fields op{opcode};
    // q picks the direction: 0xA0 (LDI) has q = 0 and moves up, 0xA8 (LDD) has q = 1 and moves
    // down.
    constexpr int step = op.q ? -1 : 1;
    if constexpr (op.z == 0)
        return z.block_transfer(step);
    else if constexpr (op.z == 1)
        return z.block_search(step);
    else if constexpr (op.z == 2)
        return z.block_in(step);
    else
        return z.block_out(step);
}

/// After ED, but the control transfers. Opcodes without a meaning do nothing.
template <u8 opcode>
[[gnu::always_inline]] inline void extended(Z80State& z, u16 immediate) {
    // The mode of IM comes from y modulo 4: 0 and 1 give mode 0, 2 gives 1 and 3 gives 2, so 0x5E
    // with y = 3 is IM 2.
    constexpr Fields op{opcode};
    constexpr Pointer hl = Pointer::HL;
    if constexpr (is_block_instruction(op)) {
        // Only the single forms come this way, so the result is dropped. The repeating ones need
        // it, and go through `decide`.
        block_step<opcode>(z);
    } else if constexpr (op.x != 1) {
        return;
    } else if constexpr (op.z == 0) {
        // The port is read and the flags are set even for y = 6, which has no register to receive
        // the byte.
        [[maybe_unused]] const u8 value = z.in_c();
        if constexpr (op.y != kMemoryOperand) z.*kRegister<op.y> = value;
    } else if constexpr (op.z == 1) {
        if constexpr (op.y == kMemoryOperand)
            memory_map.on_port_out(z.bc(), 0);
        else
            memory_map.on_port_out(z.bc(), z.*kRegister<op.y>);
        z.wz = z.bc() + 1;
    } else if constexpr (op.z == 2)
        z.set_hl(op.q ? z.adc16(z.hl(), get_pair<hl, op.p>(z)) : z.sbc16(z.hl(), get_pair<hl, op.p>(z)));
    else if constexpr (op.z == 3)
        transfer_pair<op.q == 1, hl, op.p>(z, immediate);
    else if constexpr (op.z == 4)
        z.neg();
    else if constexpr (op.z == 6)
        z.im = op.y % 4 == 0 ? 0 : op.y % 4 - 1;
    else if constexpr (opcode == 0x47)
        z.i = z.a;
    else if constexpr (opcode == 0x4F)
        z.r = z.a;
    else if constexpr (opcode == 0x57)
        load_special(z, z.i);
    else if constexpr (opcode == 0x5F)
        load_special(z, z.r);
    else if constexpr (opcode == 0x67)
        z.rrd();
    else if constexpr (opcode == 0x6F)
        z.rld();
}

/// Whether a control transfer is taken. DJNZ counts B down, and a repeating instruction makes its pass.
template <Exit exit, u8 opcode>
[[gnu::always_inline]] inline bool decide(Z80State& z) {
    // This has effects, so it must be called once for each execution. DJNZ tests B after the
    // decrement: 1 becomes 0 and ends the loop, while 0 wraps to 255 and goes on. The y of JR cc
    // runs from 4 to 7, hence the 4 taken off: 0x28 has y = 5 and tests condition 1, Z.
    constexpr int y = Fields{opcode}.y;
    if constexpr (exit == Exit::Repeat)
        return block_step<opcode>(z);
    else if constexpr (exit == Exit::Djnz)
        return --z.b != 0;
    else if constexpr (exit == Exit::RelativeIf)
        return condition<y - 4>(z);
    else if constexpr (exit == Exit::JumpIf || exit == Exit::CallIf || exit == Exit::ReturnIf)
        return condition<y>(z);
    else
        return true;
}

template <Exit exit, Pointer pointer, u8 opcode>
[[gnu::always_inline]] inline bool transfer_control(Z80State& z, u16 immediate) {
    // The caller has already moved PC past the instruction, so this is both the return address and
    // the base of relative jumps.
    const u16 end = z.pc;
    // WZ takes the address even when the condition fails, so this must come before the test.
    if constexpr (exit == Exit::JumpIf || exit == Exit::CallIf) z.wz = immediate;
    if (!decide<exit, opcode>(z)) return false;
    if constexpr (exit == Exit::Halt) {
        z.halted = 1;
        z.pc = end - 1;
    } else if constexpr (exit == Exit::Repeat) {
        // Back over both bytes, so that the same instruction is fetched again for its next pass:
        // ED B0 at 0x4000 has `end` 0x4002 and resumes at 0x4000.
        z.pc = end - 2;
        // The repeating copies and searches leave WZ one past their own start, 0x4001 in that
        // case. The port ones keep the value that the pass gave it.
        if constexpr (Fields{opcode}.z <= 1) z.wz = end - 1;
    } else if constexpr (exit == Exit::Jump || exit == Exit::JumpIf) {
        z.pc = z.wz = immediate;
    } else if constexpr (exit == Exit::Relative || exit == Exit::RelativeIf || exit == Exit::Djnz) {
        // The offset is signed and counts from the end: 18 FE at 0x0100 gives 0x0102 - 2 = 0x0100,
        // a jump to itself.
        z.pc = z.wz = static_cast<u16>(end + static_cast<s8>(immediate));
    } else if constexpr (exit == Exit::JumpRegister) {
        // JP (HL) reads no memory, in spite of its name, and leaves WZ alone.
        z.pc = get_pair<pointer, kHL>(z);
    } else if constexpr (exit == Exit::Call || exit == Exit::CallIf || exit == Exit::Restart) {
        z.push16(end);
        // RST carries its address in the bits of y: 0xCF & 0x38 = 0x08.
        z.pc = z.wz = exit == Exit::Restart ? opcode & 0x38 : immediate;
    } else {
        if constexpr (exit == Exit::ReturnFromInterrupt) z.iff1 = z.iff2;
        z.pc = z.wz = pop(z);
    }
    return true;
}

}  // namespace detail

/// One pass of a repeating block instruction, and whether it goes on. PC is left alone, and so is WZ where the pass
/// itself does not set it.
template <u8 opcode>
[[gnu::always_inline]] inline bool repeat_pass(Z80State& z) {
    return detail::block_step<opcode>(z);
}

/// Does an instruction's work, and returns whether it transferred control. Counting R (before) and T-states (after) is
/// the caller's business. Only control transfers use PC, and they expect it to hold the address that follows them.
template <Prefix prefix, u8 opcode>
[[gnu::always_inline]] inline bool perform(Z80State& z, u16 immediate = 0, s8 displacement = 0) {
    constexpr Exit exit = form_of(prefix, opcode).exit;
    constexpr detail::Pointer pointer = detail::pointer_of(prefix);
    // EI and LD A,R end a block but transfer nothing, so Break takes the ordinary path and the
    // result is false.
    if constexpr (exit != Exit::None && exit != Exit::Break)
        return detail::transfer_control<exit, pointer, opcode>(z, immediate);
    else if constexpr (prefix == Prefix::ED)
        detail::extended<opcode>(z, immediate);
    else if constexpr (prefix == Prefix::CB || prefix == Prefix::DDCB || prefix == Prefix::FDCB)
        detail::bits<pointer, opcode>(z, displacement);
    else
        detail::plain<pointer, opcode>(z, immediate, displacement);
    return false;
}

}  // namespace tss::z80
