// The Z80's operations and their flags. None of them counts R or T-states, or touches PC. Each is forced inline, so
// that translated code carries its flag work as plain integer operations, with no call and no table.
#pragma once

#include <utility>

#include "core/memory_map.h"

namespace tss::z80 {

using namespace flag;

inline constexpr u8 kUndocumented = kBit5 | kBit3;
inline constexpr u8 kSignZeroParity = kSign | kZero | kParity;

/// S, Z and bits 5 and 3 of a result.
[[gnu::always_inline]] constexpr unsigned sz_flags(u8 value) {
    return (value & (kSign | kUndocumented)) | (value == 0 ? kZero : 0);
}

/// P/V when the byte has an even number of set bits. Its two nibbles fold into one, whose odd parity is that nibble's
/// bit of 0x6996: a few register operations, where a table would cost a load in every translated block. The constant
/// goes in inverted and moved up to P/V's place, so one shift lands the answer there.
[[gnu::always_inline]] constexpr unsigned parity_flag(unsigned value) {
    constexpr unsigned kOddNibbles = 0x6996;
    constexpr unsigned kEvenNibblesAtParity = (~kOddNibbles & 0xFFFF) * kParity;
    const unsigned nibble = (value ^ value >> 4) & 0x0F;
    return kEvenNibblesAtParity >> nibble & kParity;
}

/// `sz_flags` and the parity.
[[gnu::always_inline]] constexpr u8 szp_flags(u8 value) { return low_byte(sz_flags(value) | parity_flag(value)); }

[[gnu::always_inline]] inline unsigned carry(const Z80State& z) { return z.f & kCarry; }

// ---- Stack

[[gnu::always_inline]] inline void push16(Z80State& z, const MemoryMap& bus, u16 word) {
    bus.write8(--z.sp, high_byte(word));
    bus.write8(--z.sp, low_byte(word));
}

[[gnu::always_inline]] inline u16 pop16(Z80State& z, const MemoryMap& bus) {
    const u16 word = bus.read16(z.sp);
    z.sp += 2;
    return word;
}

[[gnu::always_inline]] inline u16 ex_sp(Z80State& z, const MemoryMap& bus, u16 word) {
    const u16 old = bus.read16(z.sp);
    bus.write16(z.sp, word);
    return z.wz = old;
}

[[gnu::always_inline]] inline void exx(Z80State& z) {
    std::swap(z.b, z.b2), std::swap(z.c, z.c2);
    std::swap(z.d, z.d2), std::swap(z.e, z.e2);
    std::swap(z.h, z.h2), std::swap(z.l, z.l2);
}

// ---- Eight-bit arithmetic and logic

/// H, overflow and C, from the operands and their unreduced sum or difference.
[[gnu::always_inline]] constexpr unsigned carry_flags(unsigned first, unsigned second, unsigned result) {
    const unsigned carries = first ^ second ^ result;
    return (carries & kHalfCarry) | ((carries >> 5 ^ carries >> 6) & kParity) | (carries >> 8 & kCarry);
}

[[gnu::always_inline]] inline void add8(Z80State& z, u8 value, unsigned carry_in) {
    const unsigned sum = z.a + value + carry_in;
    z.f = low_byte(sz_flags(low_byte(sum)) | carry_flags(z.a, value, sum));
    z.a = low_byte(sum);
}

/// Sets the flags of `from` - `value` - `borrow` and returns it.
[[gnu::always_inline]] inline u8 subtract(Z80State& z, u8 from, u8 value, unsigned borrow) {
    const unsigned difference = from - value - borrow;
    z.f = low_byte(sz_flags(low_byte(difference)) | carry_flags(from, value, difference) | kSubtract);
    return low_byte(difference);
}

[[gnu::always_inline]] inline void sub8(Z80State& z, u8 value) { z.a = subtract(z, z.a, value, 0); }
[[gnu::always_inline]] inline void sbc8(Z80State& z, u8 value) { z.a = subtract(z, z.a, value, carry(z)); }
[[gnu::always_inline]] inline void neg(Z80State& z) { z.a = subtract(z, 0, z.a, 0); }

[[gnu::always_inline]] inline void cp8(Z80State& z, u8 value) {
    subtract(z, z.a, value, 0);
    z.f = (z.f & ~kUndocumented) | (value & kUndocumented);
}

[[gnu::always_inline]] inline void and8(Z80State& z, u8 value) { z.f = szp_flags(z.a &= value) | kHalfCarry; }
[[gnu::always_inline]] inline void xor8(Z80State& z, u8 value) { z.f = szp_flags(z.a ^= value); }
[[gnu::always_inline]] inline void or8(Z80State& z, u8 value) { z.f = szp_flags(z.a |= value); }

[[gnu::always_inline]] inline u8 inc8(Z80State& z, u8 value) {
    const u8 result = value + 1;
    z.f = low_byte(carry(z) | sz_flags(result) | ((value ^ result) & kHalfCarry) | (result == 0x80 ? kParity : 0));
    return result;
}

[[gnu::always_inline]] inline u8 dec8(Z80State& z, u8 value) {
    const u8 result = value - 1;
    z.f = low_byte(carry(z) | sz_flags(result) | ((value ^ result) & kHalfCarry) | (value == 0x80 ? kParity : 0) |
                   kSubtract);
    return result;
}

[[gnu::always_inline]] inline void daa(Z80State& z) {
    const bool low = (z.f & kHalfCarry) || (z.a & 0x0F) > 9;
    const bool high = carry(z) || z.a > 0x99;
    const int correction = (low ? 0x06 : 0) | (high ? 0x60 : 0);
    const u8 result = low_byte(z.f & kSubtract ? z.a - correction : z.a + correction);
    z.f = szp_flags(result) | ((z.a ^ result) & kHalfCarry) | (z.f & kSubtract) | (high ? kCarry : 0);
    z.a = result;
}

[[gnu::always_inline]] inline void cpl(Z80State& z) {
    z.a = ~z.a;
    z.f = (z.f & ~kUndocumented) | (z.a & kUndocumented) | kHalfCarry | kSubtract;
}

[[gnu::always_inline]] inline void scf(Z80State& z) { z.f = (z.f & kSignZeroParity) | (z.a & kUndocumented) | kCarry; }
[[gnu::always_inline]] inline void ccf(Z80State& z) {
    z.f = (z.f & kSignZeroParity) | (z.a & kUndocumented) | (carry(z) ? kHalfCarry : kCarry);
}

/// LD A,I and LD A,R.
[[gnu::always_inline]] inline void load_special(Z80State& z, u8 value) {
    z.a = value;
    z.f = low_byte(carry(z) | sz_flags(value) | (z.iff2 ? kParity : 0));
}

// ---- Sixteen-bit arithmetic

[[gnu::always_inline]] inline u16 add16(Z80State& z, u16 first, u16 second) {
    const unsigned sum = first + second;
    z.f = low_byte((z.f & kSignZeroParity) | (sum >> 8 & kUndocumented) | ((first ^ second ^ sum) >> 8 & kHalfCarry) |
                   sum >> 16);
    z.wz = first + 1;
    return static_cast<u16>(sum);
}

[[gnu::always_inline]] inline u16 finish_wide(Z80State& z, u16 first, u16 second, unsigned result,
                                              unsigned subtract_flag) {
    const auto word = static_cast<u16>(result);
    z.f = low_byte((high_byte(word) & (kSign | kUndocumented)) | (word == 0 ? kZero : 0) |
                   carry_flags(first >> 8, second >> 8, result >> 8) | subtract_flag);
    z.wz = first + 1;
    return word;
}

[[gnu::always_inline]] inline u16 adc16(Z80State& z, u16 first, u16 second) {
    return finish_wide(z, first, second, first + second + carry(z), 0);
}

[[gnu::always_inline]] inline u16 sbc16(Z80State& z, u16 first, u16 second) {
    return finish_wide(z, first, second, first - second - carry(z), kSubtract);
}

// ---- Rotates, shifts and bits

/// In opcode order. The even ones move left.
enum class Shift { Rlc, Rrc, Rl, Rr, Sla, Sra, Sll, Srl };

template <Shift kind>
[[gnu::always_inline]] inline u8 shift(Z80State& z, u8 value) {
    constexpr bool left = static_cast<int>(kind) % 2 == 0;
    const unsigned out = left ? value >> 7 : value & 1;
    unsigned in = kind == Shift::Sll;
    if constexpr (kind == Shift::Rlc || kind == Shift::Rrc) in = out;
    if constexpr (kind == Shift::Rl || kind == Shift::Rr) in = carry(z);
    if constexpr (kind == Shift::Sra) in = value >> 7;
    const u8 result = low_byte(left ? value << 1 | in : value >> 1 | in << 7);
    z.f = low_byte(szp_flags(result) | out);
    return result;
}

// The rotates and shifts of a byte after CB, by name.
[[gnu::always_inline]] inline u8 rlc(Z80State& z, u8 value) { return shift<Shift::Rlc>(z, value); }
[[gnu::always_inline]] inline u8 rrc(Z80State& z, u8 value) { return shift<Shift::Rrc>(z, value); }
[[gnu::always_inline]] inline u8 rl(Z80State& z, u8 value) { return shift<Shift::Rl>(z, value); }
[[gnu::always_inline]] inline u8 rr(Z80State& z, u8 value) { return shift<Shift::Rr>(z, value); }
[[gnu::always_inline]] inline u8 sla(Z80State& z, u8 value) { return shift<Shift::Sla>(z, value); }
[[gnu::always_inline]] inline u8 sra(Z80State& z, u8 value) { return shift<Shift::Sra>(z, value); }
[[gnu::always_inline]] inline u8 sll(Z80State& z, u8 value) { return shift<Shift::Sll>(z, value); }
[[gnu::always_inline]] inline u8 srl(Z80State& z, u8 value) { return shift<Shift::Srl>(z, value); }

/// In opcode order, as `Shift`.
inline constexpr std::array kShifts{rlc, rrc, rl, rr, sla, sra, sll, srl};

/// RLCA, RRCA, RLA and RRA.
template <Shift kind>
[[gnu::always_inline]] inline void rotate_a(Z80State& z) {
    const u8 kept = z.f & kSignZeroParity;
    z.a = shift<kind>(z, z.a);
    z.f = kept | (z.f & kCarry) | (z.a & kUndocumented);
}

/// Bits 5 and 3 come from `leaked`: the register itself, or the high byte of WZ for a byte in memory.
[[gnu::always_inline]] inline void test_bit(Z80State& z, int bit, u8 value, u8 leaked) {
    const unsigned tested = value & 1u << bit;
    z.f = low_byte(carry(z) | kHalfCarry | (leaked & kUndocumented) | (tested ? tested & kSign : kZero | kParity));
}

[[gnu::always_inline]] inline void finish_digit_rotate(Z80State& z, const MemoryMap& bus, unsigned stored,
                                                       unsigned digit) {
    bus.write8(z.hl(), low_byte(stored));
    z.a = low_byte((z.a & 0xF0) | digit);
    z.f = low_byte(carry(z) | szp_flags(z.a));
    z.wz = z.hl() + 1;
}

[[gnu::always_inline]] inline void rld(Z80State& z, const MemoryMap& bus) {
    const u8 old = bus.read8(z.hl());
    finish_digit_rotate(z, bus, old << 4 | (z.a & 0x0F), old >> 4);
}

[[gnu::always_inline]] inline void rrd(Z80State& z, const MemoryMap& bus) {
    const u8 old = bus.read8(z.hl());
    finish_digit_rotate(z, bus, z.a << 4 | old >> 4, old & 0x0F);
}

// ---- Ports, and the steps of the block instructions. Each step returns whether its repeating form goes on.

[[gnu::always_inline]] inline u8 in_c(Z80State& z, const MemoryMap& bus) {
    const u8 value = bus.on_port_in(z.bc());
    z.wz = z.bc() + 1;
    z.f = low_byte(carry(z) | szp_flags(value));
    return value;
}

/// P/V from BC, and the two undocumented bits from bits 3 and 1 of `leaked`.
[[gnu::always_inline]] inline unsigned counting_flags(const Z80State& z, unsigned leaked) {
    return (z.bc() != 0 ? kParity : 0) | (leaked & kBit3) | (leaked << 4 & kBit5);
}

[[gnu::always_inline]] inline bool block_transfer(Z80State& z, const MemoryMap& bus, int step) {
    const u8 value = bus.read8(z.hl());
    bus.write8(z.de(), value);
    z.set_hl(z.hl() + step);
    z.set_de(z.de() + step);
    z.set_bc(z.bc() - 1);
    z.f = low_byte((z.f & (kSign | kZero | kCarry)) | counting_flags(z, value + z.a));
    return z.bc() != 0;
}

[[gnu::always_inline]] inline bool block_search(Z80State& z, const MemoryMap& bus, int step) {
    const unsigned kept = carry(z);
    const u8 difference = subtract(z, z.a, bus.read8(z.hl()), 0);
    z.set_hl(z.hl() + step);
    z.set_bc(z.bc() - 1);
    z.wz = static_cast<u16>(z.wz + step);
    z.f = low_byte(kept | (z.f & (kSign | kZero | kHalfCarry | kSubtract)) |
                   counting_flags(z, difference - (z.f & kHalfCarry ? 1 : 0)));
    return z.bc() != 0 && difference != 0;
}

[[gnu::always_inline]] inline bool finish_port_step(Z80State& z, u8 value, u8 addend) {
    const unsigned sum = value + addend;
    z.f = low_byte(sz_flags(z.b) | (value >> 6 & kSubtract) | (sum > 0xFF ? kHalfCarry | kCarry : 0) |
                   parity_flag((sum & 7) ^ z.b));
    return z.b != 0;
}

[[gnu::always_inline]] inline bool block_in(Z80State& z, const MemoryMap& bus, int step) {
    const u8 value = bus.on_port_in(z.bc());
    z.wz = static_cast<u16>(z.bc() + step);
    --z.b;
    bus.write8(z.hl(), value);
    z.set_hl(z.hl() + step);
    return finish_port_step(z, value, low_byte(z.c + step));
}

[[gnu::always_inline]] inline bool block_out(Z80State& z, const MemoryMap& bus, int step) {
    const u8 value = bus.read8(z.hl());
    --z.b;
    bus.on_port_out(z.bc(), value);
    z.wz = static_cast<u16>(z.bc() + step);
    z.set_hl(z.hl() + step);
    return finish_port_step(z, value, z.l);
}

}  // namespace tss::z80
