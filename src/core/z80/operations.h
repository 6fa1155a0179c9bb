// The Z80's shared operations, declared in `Z80State`, and the flag work they share with the instructions. None of
// them counts R or T-states, or touches PC; memory and ports they reach through this thread's `memory_map`. Each is
// forced inline, so that translated code carries its flag work as plain integer operations, with no call and no table.
#pragma once

#include <utility>

#include "core/memory_map.h"

namespace tss {

namespace z80 {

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

}  // namespace z80

/// S, Z, bits 5 and 3 and the parity of a byte; H, N and C clear. The flags of OR and XOR.
[[gnu::always_inline]] constexpr u8 szp_flags(u8 value) {
    return low_byte(z80::sz_flags(value) | z80::parity_flag(value));
}

namespace z80 {

[[gnu::always_inline]] inline unsigned carry(const Z80State& z) { return z.f & kCarry; }

/// H, overflow and C, from the operands and their unreduced sum or difference.
[[gnu::always_inline]] constexpr unsigned carry_flags(unsigned first, unsigned second, unsigned result) {
    const unsigned carries = first ^ second ^ result;
    return (carries & kHalfCarry) | ((carries >> 5 ^ carries >> 6) & kParity) | (carries >> 8 & kCarry);
}

/// Sets the flags of `from` - `value` - `borrow` and returns it.
[[gnu::always_inline]] inline u8 subtract(Z80State& z, u8 from, u8 value, unsigned borrow) {
    const unsigned difference = from - value - borrow;
    z.f = low_byte(sz_flags(low_byte(difference)) | carry_flags(from, value, difference) | kSubtract);
    return low_byte(difference);
}

[[gnu::always_inline]] inline u16 finish_wide(Z80State& z, u16 first, u16 second, unsigned result,
                                              unsigned subtract_flag) {
    const auto word = static_cast<u16>(result);
    z.f = low_byte((high_byte(word) & (kSign | kUndocumented)) | (word == 0 ? kZero : 0) |
                   carry_flags(first >> 8, second >> 8, result >> 8) | subtract_flag);
    z.wz = first + 1;
    return word;
}

/// In opcode order. The even ones move left.
enum class Shift { Rlc, Rrc, Rl, Rr, Sla, Sra, Sll, Srl };

/// The rotates and shifts of a byte after CB.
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

/// RLCA, RRCA, RLA and RRA: as the rotates after CB, but S, Z and P/V stay.
template <Shift kind>
[[gnu::always_inline]] inline void rotate_accumulator(Z80State& z) {
    const u8 kept = z.f & kSignZeroParity;
    z.a = shift<kind>(z, z.a);
    z.f = kept | (z.f & kCarry) | (z.a & kUndocumented);
}

[[gnu::always_inline]] inline void finish_digit_rotate(Z80State& z, unsigned stored, unsigned digit) {
    write8(z.hl(), low_byte(stored));
    z.a = low_byte((z.a & 0xF0) | digit);
    z.f = low_byte(carry(z) | szp_flags(z.a));
    z.wz = z.hl() + 1;
}

/// P/V from BC, and the two undocumented bits from bits 3 and 1 of `leaked`.
[[gnu::always_inline]] inline unsigned counting_flags(const Z80State& z, unsigned leaked) {
    return (z.bc() != 0 ? kParity : 0) | (leaked & kBit3) | (leaked << 4 & kBit5);
}

[[gnu::always_inline]] inline bool finish_port_step(Z80State& z, u8 value, u8 addend) {
    const unsigned sum = value + addend;
    z.f = low_byte(sz_flags(z.b) | (value >> 6 & kSubtract) | (sum > 0xFF ? kHalfCarry | kCarry : 0) |
                   parity_flag((sum & 7) ^ z.b));
    return z.b != 0;
}

}  // namespace z80

// ---- Stack and exchanges

inline void Z80State::push16(u16 word) {
    write8(--sp, high_byte(word));
    write8(--sp, low_byte(word));
}

inline u16 Z80State::ex_sp(u16 word) {
    const u16 old = read16(sp);
    write16(sp, word);
    return wz = old;
}

inline void Z80State::exx() {
    std::swap(b, b2), std::swap(c, c2);
    std::swap(d, d2), std::swap(e, e2);
    std::swap(h, h2), std::swap(l, l2);
}

// ---- Eight-bit arithmetic and logic

inline void Z80State::add8(u8 value, unsigned carry_in) {
    const unsigned sum = a + value + carry_in;
    f = low_byte(z80::sz_flags(low_byte(sum)) | z80::carry_flags(a, value, sum));
    a = low_byte(sum);
}

inline void Z80State::sub8(u8 value) { a = z80::subtract(*this, a, value, 0); }
inline void Z80State::sbc8(u8 value) { a = z80::subtract(*this, a, value, z80::carry(*this)); }
inline void Z80State::neg() { a = z80::subtract(*this, 0, a, 0); }

inline void Z80State::cp8(u8 value) {
    z80::subtract(*this, a, value, 0);
    f = (f & ~z80::kUndocumented) | (value & z80::kUndocumented);
}

inline void Z80State::and8(u8 value) { f = szp_flags(a &= value) | flag::kHalfCarry; }

inline u8 Z80State::inc8(u8 value) {
    using namespace flag;
    const u8 result = value + 1;
    f = low_byte(z80::carry(*this) | z80::sz_flags(result) | ((value ^ result) & kHalfCarry) |
                 (result == 0x80 ? kParity : 0));
    return result;
}

inline u8 Z80State::dec8(u8 value) {
    using namespace flag;
    const u8 result = value - 1;
    f = low_byte(z80::carry(*this) | z80::sz_flags(result) | ((value ^ result) & kHalfCarry) |
                 (value == 0x80 ? kParity : 0) | kSubtract);
    return result;
}

inline void Z80State::daa() {
    using namespace flag;
    const bool low = (f & kHalfCarry) || (a & 0x0F) > 9;
    const bool high = z80::carry(*this) || a > 0x99;
    const int correction = (low ? 0x06 : 0) | (high ? 0x60 : 0);
    const u8 result = low_byte(f & kSubtract ? a - correction : a + correction);
    f = szp_flags(result) | ((a ^ result) & kHalfCarry) | (f & kSubtract) | (high ? kCarry : 0);
    a = result;
}

inline void Z80State::ccf() {
    using namespace flag;
    f = (f & z80::kSignZeroParity) | (a & z80::kUndocumented) | (z80::carry(*this) ? kHalfCarry : kCarry);
}

// ---- Rotates and shifts

inline void Z80State::rla() { z80::rotate_accumulator<z80::Shift::Rl>(*this); }
inline void Z80State::rra() { z80::rotate_accumulator<z80::Shift::Rr>(*this); }
inline void Z80State::rrca() { z80::rotate_accumulator<z80::Shift::Rrc>(*this); }

inline u8 Z80State::rlc(u8 value) { return z80::shift<z80::Shift::Rlc>(*this, value); }
inline u8 Z80State::rrc(u8 value) { return z80::shift<z80::Shift::Rrc>(*this, value); }
inline u8 Z80State::rl(u8 value) { return z80::shift<z80::Shift::Rl>(*this, value); }
inline u8 Z80State::rr(u8 value) { return z80::shift<z80::Shift::Rr>(*this, value); }
inline u8 Z80State::sra(u8 value) { return z80::shift<z80::Shift::Sra>(*this, value); }
inline u8 Z80State::sll(u8 value) { return z80::shift<z80::Shift::Sll>(*this, value); }

inline void Z80State::rld() {
    const u8 old = read8(hl());
    z80::finish_digit_rotate(*this, old << 4 | (a & 0x0F), old >> 4);
}

inline void Z80State::rrd() {
    const u8 old = read8(hl());
    z80::finish_digit_rotate(*this, a << 4 | old >> 4, old & 0x0F);
}

// ---- Sixteen-bit arithmetic

inline u16 Z80State::add16(u16 first, u16 second) {
    using namespace flag;
    const unsigned sum = first + second;
    f = low_byte((f & z80::kSignZeroParity) | (sum >> 8 & z80::kUndocumented) |
                 ((first ^ second ^ sum) >> 8 & kHalfCarry) | sum >> 16);
    wz = first + 1;
    return static_cast<u16>(sum);
}

inline u16 Z80State::adc16(u16 first, u16 second) {
    return z80::finish_wide(*this, first, second, first + second + z80::carry(*this), 0);
}

inline u16 Z80State::sbc16(u16 first, u16 second) {
    return z80::finish_wide(*this, first, second, first - second - z80::carry(*this), flag::kSubtract);
}

// ---- Ports, and the steps of the block instructions. Each step returns whether its repeating form goes on.

inline u8 Z80State::in_c() {
    const u8 value = memory_map.on_port_in(bc());
    wz = bc() + 1;
    f = low_byte(z80::carry(*this) | szp_flags(value));
    return value;
}

inline bool Z80State::block_transfer(int step) {
    using namespace flag;
    const u8 value = read8(hl());
    write8(de(), value);
    set_hl(hl() + step);
    set_de(de() + step);
    set_bc(bc() - 1);
    f = low_byte((f & (kSign | kZero | kCarry)) | z80::counting_flags(*this, value + a));
    return bc() != 0;
}

inline bool Z80State::block_search(int step) {
    using namespace flag;
    const unsigned kept = z80::carry(*this);
    const u8 difference = z80::subtract(*this, a, read8(hl()), 0);
    set_hl(hl() + step);
    set_bc(bc() - 1);
    wz = static_cast<u16>(wz + step);
    f = low_byte(kept | (f & (kSign | kZero | kHalfCarry | kSubtract)) |
                 z80::counting_flags(*this, difference - (f & kHalfCarry ? 1 : 0)));
    return bc() != 0 && difference != 0;
}

inline bool Z80State::block_in(int step) {
    const u8 value = memory_map.on_port_in(bc());
    wz = static_cast<u16>(bc() + step);
    --b;
    write8(hl(), value);
    set_hl(hl() + step);
    return z80::finish_port_step(*this, value, low_byte(c + step));
}

inline bool Z80State::block_out(int step) {
    const u8 value = read8(hl());
    --b;
    memory_map.on_port_out(bc(), value);
    wz = static_cast<u16>(bc() + step);
    set_hl(hl() + step);
    return z80::finish_port_step(*this, value, l);
}

}  // namespace tss
