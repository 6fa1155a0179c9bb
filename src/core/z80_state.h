#pragma once

#include "base/types.h"

namespace tss {

/// The bits of F.
namespace flag {
inline constexpr u8 kCarry = 0x01;
inline constexpr u8 kSubtract = 0x02;
inline constexpr u8 kParity = 0x04;  ///< Parity after logic, overflow after arithmetic.
inline constexpr u8 kBit3 = 0x08;
inline constexpr u8 kHalfCarry = 0x10;
inline constexpr u8 kBit5 = 0x20;
inline constexpr u8 kZero = 0x40;
inline constexpr u8 kSign = 0x80;
}  // namespace flag

inline constexpr u16 kIrqVector = 0x0038;
inline constexpr u16 kNmiVector = 0x0066;

constexpr u8 high_byte(unsigned word) { return static_cast<u8>(word >> 8); }
constexpr u8 low_byte(unsigned word) { return static_cast<u8>(word); }
constexpr u16 make_word(u8 high, u8 low) { return static_cast<u16>(high << 8 | low); }

/// The Z80's registers. A default-made record is the power-on state.
struct Z80State {
    u8 a = 0xFF, f = 0xFF, b = 0, c = 0, d = 0, e = 0, h = 0, l = 0;
    u8 a2 = 0, f2 = 0, b2 = 0, c2 = 0, d2 = 0, e2 = 0, h2 = 0, l2 = 0;  ///< The alternate set.
    u16 ix = 0, iy = 0, sp = 0xFFFF, pc = 0;
    u16 wz = 0;  ///< The hidden address latch; it shows in the flags of BIT b,(HL).
    u8 i = 0;
    u8 r = 0;  ///< Bits 0-6 count opcode fetches. The game draws its random numbers from it.
    u8 iff1 = 0, iff2 = 0, im = 0;
    u8 halted = 0;     ///< While set, PC stays on the HALT.
    u8 ei_shadow = 0;  ///< Set by EI: no maskable interrupt until the next instruction or block has run.
    u64 tstates = 0;   ///< Since reset.

    bool operator==(const Z80State&) const = default;

    u16 af() const { return make_word(a, f); }
    u16 bc() const { return make_word(b, c); }
    u16 de() const { return make_word(d, e); }
    u16 hl() const { return make_word(h, l); }
    void set_af(unsigned word) { a = high_byte(word), f = low_byte(word); }
    void set_bc(unsigned word) { b = high_byte(word), c = low_byte(word); }
    void set_de(unsigned word) { d = high_byte(word), e = low_byte(word); }
    void set_hl(unsigned word) { h = high_byte(word), l = low_byte(word); }

    [[gnu::always_inline]] void count_fetches(unsigned fetches) {
        r = static_cast<u8>((r & 0x80) | ((r + fetches) & 0x7F));
    }

    void reset() { *this = {}; }

    // The shared operations, for the interpreter and translated code alike. Defined in core/z80/operations.h, and
    // forced inline; they count no R or T-states and leave PC alone. Memory and ports they reach through this thread's
    // `memory_map`. A step returns whether its repeating form goes on.

    [[gnu::always_inline]] inline void push16(u16 word);  ///< The high byte first, SP stored before each.
    [[gnu::always_inline]] inline u16 ex_sp(u16 word);    ///< Returns the word that was at SP.
    [[gnu::always_inline]] inline void exx();

    [[gnu::always_inline]] inline void add8(u8 value, unsigned carry_in);
    [[gnu::always_inline]] inline void sub8(u8 value);
    [[gnu::always_inline]] inline void sbc8(u8 value);
    [[gnu::always_inline]] inline void cp8(u8 value);  ///< Bits 5 and 3 from `value`.
    [[gnu::always_inline]] inline void and8(u8 value);
    [[gnu::always_inline]] inline u8 inc8(u8 value);
    [[gnu::always_inline]] inline u8 dec8(u8 value);
    [[gnu::always_inline]] inline void daa();
    [[gnu::always_inline]] inline void neg();
    [[gnu::always_inline]] inline void ccf();

    [[gnu::always_inline]] inline void rla();
    [[gnu::always_inline]] inline void rra();
    [[gnu::always_inline]] inline void rrca();
    [[gnu::always_inline]] inline u8 rlc(u8 value);
    [[gnu::always_inline]] inline u8 rrc(u8 value);
    [[gnu::always_inline]] inline u8 rl(u8 value);
    [[gnu::always_inline]] inline u8 rr(u8 value);
    [[gnu::always_inline]] inline u8 sra(u8 value);
    [[gnu::always_inline]] inline u8 sll(u8 value);  ///< Shifts a 1 in.
    [[gnu::always_inline]] inline void rld();
    [[gnu::always_inline]] inline void rrd();

    [[gnu::always_inline]] inline u16 add16(u16 first, u16 second);
    [[gnu::always_inline]] inline u16 adc16(u16 first, u16 second);
    [[gnu::always_inline]] inline u16 sbc16(u16 first, u16 second);

    [[gnu::always_inline]] inline u8 in_c();                      ///< IN r,(C).
    [[gnu::always_inline]] inline bool block_transfer(int step);  ///< LDI and LDD.
    [[gnu::always_inline]] inline bool block_search(int step);    ///< CPI and CPD.
    [[gnu::always_inline]] inline bool block_in(int step);        ///< INI and IND.
    [[gnu::always_inline]] inline bool block_out(int step);       ///< OUTI and OUTD.

    // These act through this thread's `memory_map`.

    /// Interprets the instruction at PC. No hook fires.
    void step();
    /// Enters the maskable interrupt if the CPU accepts one now. Returns the T-states taken, or 0.
    int take_irq();
    int take_nmi();

    bool accepts_irq() const { return iff1 && !ei_shadow; }
    /// Lets a halted CPU idle until the counter has reached `target`.
    void idle_until(u64 target);
};

}  // namespace tss
