// The one definition of each Z80 instruction. The interpreter calls `perform` with operands that it has just fetched,
// translated code with constants.
#pragma once

#include "core/z80/decode.h"
#include "core/z80/operations.h"

namespace tss::z80 {

/// Condition number `code`: NZ, Z, NC, C, PO, PE, P, M.
template <int code>
[[gnu::always_inline]] inline bool condition(const Z80State& z) {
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
constexpr std::array<u8 Z80State::*, 8> kRegisters{&Z80State::b, &Z80State::c, &Z80State::d, &Z80State::e,
                                                   &Z80State::h, &Z80State::l, nullptr,      &Z80State::a};
template <int number>
constexpr u8 Z80State::*kRegister = kRegisters[number];

/// The address of (HL), (IX+d) or (IY+d). The indexed ones pass through WZ.
template <Pointer pointer>
[[gnu::always_inline]] inline u16 memory_operand(Z80State& z, s8 displacement) {
    if constexpr (pointer == Pointer::HL)
        return z.hl();
    else
        return z.wz = static_cast<u16>(get_pair<pointer, kHL>(z) + displacement);
}

/// Operand `number` of B C D E H L (HL) A. Under an index prefix H and L are that register's halves.
template <Pointer pointer, int number>
[[gnu::always_inline]] inline u8 get(Z80State& z, const MemoryMap& bus, s8 displacement) {
    if constexpr (number == kMemoryOperand)
        return bus.read8(memory_operand<pointer>(z, displacement));
    else if constexpr (number == kH && pointer != Pointer::HL)
        return high_byte(get_pair<pointer, kHL>(z));
    else if constexpr (number == kL && pointer != Pointer::HL)
        return low_byte(get_pair<pointer, kHL>(z));
    else
        return z.*kRegister<number>;
}

template <Pointer pointer, int number>
[[gnu::always_inline]] inline void set(Z80State& z, const MemoryMap& bus, s8 displacement, u8 value) {
    if constexpr (number == kMemoryOperand) {
        bus.write8(memory_operand<pointer>(z, displacement), value);
    } else if constexpr ((number == kH || number == kL) && pointer != Pointer::HL) {
        const u16 old = get_pair<pointer, kHL>(z);
        set_pair<pointer, kHL>(z, number == kH ? make_word(value, low_byte(old)) : make_word(high_byte(old), value));
    } else {
        z.*kRegister<number> = value;
    }
}

template <int operation>
[[gnu::always_inline]] inline void arithmetic(Z80State& z, u8 value) {
    if constexpr (operation == 0)
        add8(z, value, 0);
    else if constexpr (operation == 1)
        add8(z, value, carry(z));
    else if constexpr (operation == 2)
        sub8(z, value);
    else if constexpr (operation == 3)
        sbc8(z, value);
    else if constexpr (operation == 4)
        and8(z, value);
    else if constexpr (operation == 5)
        xor8(z, value);
    else if constexpr (operation == 6)
        or8(z, value);
    else
        cp8(z, value);
}

/// LD A,(address) and its reverse.
template <bool loads>
[[gnu::always_inline]] inline void transfer_a(Z80State& z, const MemoryMap& bus, u16 address) {
    if constexpr (loads)
        z.a = bus.read8(address);
    else
        bus.write8(address, z.a);
    z.wz = loads ? static_cast<u16>(address + 1) : make_word(z.a, low_byte(address + 1));
}

/// LD rr,(address) and its reverse.
template <bool loads, Pointer pointer, int pair>
[[gnu::always_inline]] inline void transfer_pair(Z80State& z, const MemoryMap& bus, u16 address) {
    if constexpr (loads)
        set_pair<pointer, pair>(z, bus.read16(address));
    else
        bus.write16(address, get_pair<pointer, pair>(z));
    z.wz = address + 1;
}

/// Opcodes 0x00 to 0x3F, but the jumps.
template <Pointer pointer, u8 opcode>
[[gnu::always_inline]] inline void first_quarter(Z80State& z, const MemoryMap& bus, u16 immediate, s8 d) {
    constexpr Fields op{opcode};
    if constexpr (opcode == 0x08)
        std::swap(z.a, z.a2), std::swap(z.f, z.f2);
    else if constexpr (op.z == 1 && op.q == 0)
        set_pair<pointer, op.p>(z, immediate);
    else if constexpr (op.z == 1)
        set_pair<pointer, kHL>(z, add16(z, get_pair<pointer, kHL>(z), get_pair<pointer, op.p>(z)));
    else if constexpr (op.z == 2 && op.p == kHL)
        transfer_pair<op.q == 1, pointer, kHL>(z, bus, immediate);
    else if constexpr (op.z == 2)
        transfer_a<op.q == 1>(z, bus, op.p == 3 ? immediate : get_pair<pointer, op.p>(z));
    else if constexpr (op.z == 3)
        set_pair<pointer, op.p>(z, get_pair<pointer, op.p>(z) + (op.q ? -1 : 1));
    else if constexpr (op.z == 4)
        set<pointer, op.y>(z, bus, d, inc8(z, get<pointer, op.y>(z, bus, d)));
    else if constexpr (op.z == 5)
        set<pointer, op.y>(z, bus, d, dec8(z, get<pointer, op.y>(z, bus, d)));
    else if constexpr (op.z == 6)
        set<pointer, op.y>(z, bus, d, low_byte(immediate));
    else if constexpr (op.z == 7 && op.y < 4)
        rotate_a<Shift{op.y}>(z);
    else if constexpr (opcode == 0x27)
        daa(z);
    else if constexpr (opcode == 0x2F)
        cpl(z);
    else if constexpr (opcode == 0x37)
        scf(z);
    else if constexpr (opcode == 0x3F)
        ccf(z);
}

/// Opcodes 0xC0 to 0xFF, but the control transfers.
template <Pointer pointer, u8 opcode>
[[gnu::always_inline]] inline void last_quarter(Z80State& z, const MemoryMap& bus, u8 immediate) {
    constexpr Fields op{opcode};
    constexpr int stacked = op.p == kSP ? kAF : op.p;
    if constexpr (op.z == 1 && op.q == 0) {
        set_pair<pointer, stacked>(z, pop16(z, bus));
    } else if constexpr (op.z == 5 && op.q == 0) {
        push16(z, bus, get_pair<pointer, stacked>(z));
    } else if constexpr (op.z == 6) {
        arithmetic<op.y>(z, immediate);
    } else if constexpr (opcode == 0xD3) {
        bus.on_port_out(make_word(z.a, immediate), z.a);
        z.wz = make_word(z.a, immediate + 1);
    } else if constexpr (opcode == 0xDB) {
        const u16 port = make_word(z.a, immediate);
        z.a = bus.on_port_in(port);
        z.wz = port + 1;
    } else if constexpr (opcode == 0xD9) {
        exx(z);
    } else if constexpr (opcode == 0xE3) {
        set_pair<pointer, kHL>(z, ex_sp(z, bus, get_pair<pointer, kHL>(z)));
    } else if constexpr (opcode == 0xEB) {
        std::swap(z.d, z.h), std::swap(z.e, z.l);
    } else if constexpr (opcode == 0xF3) {
        z.iff1 = z.iff2 = 0;
    } else if constexpr (opcode == 0xFB) {
        z.iff1 = z.iff2 = z.ei_shadow = 1;
    } else if constexpr (opcode == 0xF9) {
        z.sp = get_pair<pointer, kHL>(z);
    }
}

template <Pointer pointer, u8 opcode>
[[gnu::always_inline]] inline void plain(Z80State& z, const MemoryMap& bus, u16 immediate, s8 d) {
    constexpr Fields op{opcode};
    if constexpr (op.x == 0) {
        first_quarter<pointer, opcode>(z, bus, immediate, d);
    } else if constexpr (op.x == 1) {
        // Beside (IX+d), H and L are themselves.
        constexpr Pointer source = op.y == kMemoryOperand ? Pointer::HL : pointer;
        constexpr Pointer destination = op.z == kMemoryOperand ? Pointer::HL : pointer;
        set<destination, op.y>(z, bus, d, get<source, op.z>(z, bus, d));
    } else if constexpr (op.x == 2) {
        arithmetic<op.y>(z, get<pointer, op.z>(z, bus, d));
    } else {
        last_quarter<pointer, opcode>(z, bus, low_byte(immediate));
    }
}

/// After CB. The indexed forms always work on memory, and copy their result to the register that the opcode names.
template <Pointer pointer, u8 opcode>
[[gnu::always_inline]] inline void bits(Z80State& z, const MemoryMap& bus, s8 d) {
    constexpr Fields op{opcode};
    constexpr int operand = pointer == Pointer::HL ? op.z : kMemoryOperand;
    u8 value = get<pointer, operand>(z, bus, d);
    if constexpr (op.x == 1) {
        test_bit(z, op.y, value, operand == kMemoryOperand ? high_byte(z.wz) : value);
    } else {
        if constexpr (op.x == 0) {
            constexpr auto operation = kShifts[op.y];
            value = operation(z, value);
        } else {
            value = low_byte(op.x == 2 ? value & ~(1u << op.y) : value | 1u << op.y);
        }
        set<pointer, operand>(z, bus, d, value);
        if constexpr (operand != op.z) z.*kRegister<op.z> = value;
    }
}

template <u8 opcode>
[[gnu::always_inline]] inline bool block_step(Z80State& z, const MemoryMap& bus) {
    constexpr Fields op{opcode};
    constexpr int step = op.q ? -1 : 1;
    if constexpr (op.z == 0)
        return block_transfer(z, bus, step);
    else if constexpr (op.z == 1)
        return block_search(z, bus, step);
    else if constexpr (op.z == 2)
        return block_in(z, bus, step);
    else
        return block_out(z, bus, step);
}

/// After ED, but the control transfers. Opcodes without a meaning do nothing.
template <u8 opcode>
[[gnu::always_inline]] inline void extended(Z80State& z, const MemoryMap& bus, u16 immediate) {
    constexpr Fields op{opcode};
    constexpr Pointer hl = Pointer::HL;
    if constexpr (is_block_instruction(op)) {
        block_step<opcode>(z, bus);
    } else if constexpr (op.x != 1) {
        return;
    } else if constexpr (op.z == 0) {
        [[maybe_unused]] const u8 value = in_c(z, bus);
        if constexpr (op.y != kMemoryOperand) z.*kRegister<op.y> = value;
    } else if constexpr (op.z == 1) {
        if constexpr (op.y == kMemoryOperand)
            bus.on_port_out(z.bc(), 0);
        else
            bus.on_port_out(z.bc(), z.*kRegister<op.y>);
        z.wz = z.bc() + 1;
    } else if constexpr (op.z == 2)
        z.set_hl((op.q ? adc16 : sbc16)(z, z.hl(), get_pair<hl, op.p>(z)));
    else if constexpr (op.z == 3)
        transfer_pair<op.q == 1, hl, op.p>(z, bus, immediate);
    else if constexpr (op.z == 4)
        neg(z);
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
        rrd(z, bus);
    else if constexpr (opcode == 0x6F)
        rld(z, bus);
}

/// Whether a control transfer is taken. DJNZ counts B down, and a repeating instruction makes its pass.
template <Exit exit, u8 opcode>
[[gnu::always_inline]] inline bool decide(Z80State& z, const MemoryMap& bus) {
    constexpr int y = Fields{opcode}.y;
    if constexpr (exit == Exit::Repeat)
        return block_step<opcode>(z, bus);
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
[[gnu::always_inline]] inline bool transfer_control(Z80State& z, const MemoryMap& bus, u16 immediate) {
    const u16 end = z.pc;
    if constexpr (exit == Exit::JumpIf || exit == Exit::CallIf) z.wz = immediate;
    if (!decide<exit, opcode>(z, bus)) return false;
    if constexpr (exit == Exit::Halt) {
        z.halted = 1;
        z.pc = end - 1;
    } else if constexpr (exit == Exit::Repeat) {
        z.pc = end - 2;
        if constexpr (Fields{opcode}.z <= 1) z.wz = end - 1;
    } else if constexpr (exit == Exit::Jump || exit == Exit::JumpIf) {
        z.pc = z.wz = immediate;
    } else if constexpr (exit == Exit::Relative || exit == Exit::RelativeIf || exit == Exit::Djnz) {
        z.pc = z.wz = static_cast<u16>(end + static_cast<s8>(immediate));
    } else if constexpr (exit == Exit::JumpRegister) {
        z.pc = get_pair<pointer, kHL>(z);
    } else if constexpr (exit == Exit::Call || exit == Exit::CallIf || exit == Exit::Restart) {
        push16(z, bus, end);
        z.pc = z.wz = exit == Exit::Restart ? opcode & 0x38 : immediate;
    } else {
        if constexpr (exit == Exit::ReturnFromInterrupt) z.iff1 = z.iff2;
        z.pc = z.wz = pop16(z, bus);
    }
    return true;
}

}  // namespace detail

/// One pass of a repeating block instruction, and whether it goes on. PC is left alone, and so is WZ where the pass
/// itself does not set it.
template <u8 opcode>
[[gnu::always_inline]] inline bool repeat_pass(Z80State& z, const MemoryMap& bus) {
    return detail::block_step<opcode>(z, bus);
}

/// Does an instruction's work, and returns whether it transferred control. Counting R (before) and T-states (after) is
/// the caller's business. Only control transfers use PC, and they expect it to hold the address that follows them.
template <Prefix prefix, u8 opcode>
[[gnu::always_inline]] inline bool perform(Z80State& z, const MemoryMap& bus, u16 immediate = 0, s8 displacement = 0) {
    constexpr Exit exit = form_of(prefix, opcode).exit;
    constexpr detail::Pointer pointer = detail::pointer_of(prefix);
    if constexpr (exit != Exit::None && exit != Exit::Break)
        return detail::transfer_control<exit, pointer, opcode>(z, bus, immediate);
    else if constexpr (prefix == Prefix::ED)
        detail::extended<opcode>(z, bus, immediate);
    else if constexpr (prefix == Prefix::CB || prefix == Prefix::DDCB || prefix == Prefix::FDCB)
        detail::bits<pointer, opcode>(z, bus, displacement);
    else
        detail::plain<pointer, opcode>(z, bus, immediate, displacement);
    return false;
}

}  // namespace tss::z80
