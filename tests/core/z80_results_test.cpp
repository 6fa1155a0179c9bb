// Holds the arithmetic, logic, rotate, shift, decimal and block instructions to their documented rules over all their
// operand values, both on the interpreter and as translated code performs them. Each expected result is worked out
// here, flag by flag, from the instruction's rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "base/strings.h"
#include "core/z80/instructions.h"
#include "support/flat_bus.h"

namespace {

using namespace tss;
using z80::Prefix;

constexpr u16 kOrigin = 0x0100;
constexpr u16 kOperand = 0x8000;  ///< Where HL points.
constexpr u16 kTarget = 0x9000;   ///< Where DE points.

// ---- The words the rules are written in

bool bit(unsigned value, int number) { return (value >> number & 1) != 0; }

bool even_parity(unsigned byte) {
    int ones = 0;
    for (int number = 0; number < 8; ++number) ones += bit(byte, number);
    return ones % 2 == 0;
}

int signed_byte(u8 value) { return value < 0x80 ? value : value - 0x100; }
int signed_word(u16 value) { return value < 0x8000 ? value : value - 0x10000; }

/// F one flag at a time; `y` and `x` are the undocumented bits 5 and 3.
struct Flags {
    bool s = false, z = false, y = false, h = false, x = false, pv = false, n = false, c = false;

    static Flags of(u8 f) {
        return {bit(f, 7), bit(f, 6), bit(f, 5), bit(f, 4), bit(f, 3), bit(f, 2), bit(f, 1), bit(f, 0)};
    }
    u8 byte() const { return static_cast<u8>(s << 7 | z << 6 | y << 5 | h << 4 | x << 3 | pv << 2 | n << 1 | c); }
};

/// S and Z of a result, and bits 5 and 3 copied from `copied`; the rest clear.
Flags signs(u8 result, u8 copied) {
    Flags flags;
    flags.s = bit(result, 7), flags.z = result == 0, flags.y = bit(copied, 5), flags.x = bit(copied, 3);
    return flags;
}
Flags signs(u8 result) { return signs(result, result); }

/// S, Z, bits 5 and 3 and parity of a result.
Flags logic_flags(u8 result) {
    Flags flags = signs(result);
    flags.pv = even_parity(result);
    return flags;
}

/// S and Z kept; bits 5 and 3 from `copied`.
Flags kept_signs(Flags old, u8 copied) {
    Flags flags = signs(0, copied);
    flags.s = old.s, flags.z = old.z, flags.pv = old.pv;
    return flags;
}

struct Result {
    u8 value;
    Flags flags;
};

Result added(u8 a, u8 operand, bool carry) {
    const int sum = a + operand + carry;
    Result result{low_byte(sum), signs(low_byte(sum))};
    const int signed_sum = signed_byte(a) + signed_byte(operand) + carry;
    result.flags.h = (a & 0x0F) + (operand & 0x0F) + carry > 0x0F;
    result.flags.pv = signed_sum < -128 || signed_sum > 127;
    result.flags.c = sum > 0xFF;
    return result;
}

Result subtracted(u8 a, u8 operand, bool borrow) {
    const int difference = a - operand - borrow;
    Result result{low_byte(difference), signs(low_byte(difference))};
    const int signed_difference = signed_byte(a) - signed_byte(operand) - borrow;
    result.flags.h = (a & 0x0F) - (operand & 0x0F) - borrow < 0;
    result.flags.pv = signed_difference < -128 || signed_difference > 127;
    result.flags.n = true;
    result.flags.c = difference < 0;
    return result;
}

/// A lowered by 6 for each digit that is out of range or has carried, or raised for an addition.
Result decimal_adjust(u8 a, Flags old) {
    const bool low = old.h || (a & 0x0F) > 9, high = old.c || a > 0x99;
    const int correction = (low ? 0x06 : 0) + (high ? 0x60 : 0);
    const u8 value = low_byte(old.n ? a - correction : a + correction);
    Result result{value, logic_flags(value)};
    result.flags.h = old.n ? old.h && (a & 0x0F) < 6 : (a & 0x0F) > 9;
    result.flags.n = old.n;
    result.flags.c = high;
    return result;
}

// ---- Running one instruction both ways

/// An instruction as the interpreter meets it in memory, and as translated code performs it.
struct Instruction {
    const char* name;
    Bytes code;
    void (*perform)(Z80State&);
};

template <Prefix prefix, u8 opcode>
Instruction instruction(const char* name) {
    Bytes code{opcode};
    if (prefix == Prefix::CB) code.insert(code.begin(), 0xCB);
    if (prefix == Prefix::ED) code.insert(code.begin(), 0xED);
    return {name, code, [](Z80State& z) { z80::perform<prefix, opcode>(z); }};
}

struct Case {
    Z80State before, after;
    std::optional<std::pair<u16, u8>> read;     ///< A byte of memory that it reads.
    std::optional<std::pair<u16, u8>> written;  ///< A byte of memory that it must leave.
    std::optional<test::PortAccess> port;       ///< Its one port access; an input reads the value given.
};

std::string describe(const Z80State& z) {
    return base::format("A=%02X F=%02X BC=%04X DE=%04X HL=%04X IX=%04X SP=%04X PC=%04X WZ=%04X", z.a, z.f, z.bc(),
                        z.de(), z.hl(), z.ix, z.sp, z.pc, z.wz);
}

enum Path { kInterpreted, kTranslated };
constexpr const char* kPathNames[]{"interpreted", "translated"};

/// Runs the cases of one instruction on the interpreter and as translated code, and reports the first few that go
/// wrong on each.
class Sweep {
public:
    explicit Sweep(Instruction instruction) : instruction_{std::move(instruction)} {
        std::ranges::copy(instruction_.code, bus_.memory.begin() + kOrigin);
    }
    ~Sweep() {
        for (const Path path : {kInterpreted, kTranslated})
            if (wrong_[path] > kShown)
                ADD_FAILURE() << instruction_.name << " " << kPathNames[path] << ": " << wrong_[path]
                              << " cases in all";
    }
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    /// A case from `registers`, which expects the instruction to move on and change nothing yet.
    Case from(Z80State registers) const {
        registers.pc = kOrigin;
        Case c{registers, registers};
        c.after.pc = next();
        return c;
    }
    u16 next() const { return static_cast<u16>(kOrigin + instruction_.code.size()); }

    void check(const Case& c) {
        for (const Path path : {kInterpreted, kTranslated}) {
            if (c.written) bus_.memory[c.written->first] = ~c.written->second;
            if (c.read) bus_.memory[c.read->first] = c.read->second;
            bus_.ports.clear();
            bus_.input = c.port ? c.port->value : 0;
            Z80State z = c.before;
            if (path == kInterpreted) {
                z.step();
            } else {
                z.pc = next();  // Translated code sets it before a control transfer, which is all that reads it.
                instruction_.perform(z);
            }
            z.r = c.after.r, z.tstates = c.after.tstates;
            const bool memory_right = !c.written || bus_.memory[c.written->first] == c.written->second;
            const bool port_right = c.port ? bus_.ports.size() == 1 && bus_.ports[0] == *c.port : bus_.ports.empty();
            if ((z == c.after && memory_right && port_right) || ++wrong_[path] > kShown) continue;
            ADD_FAILURE() << instruction_.name << " " << kPathNames[path] << " from " << describe(c.before)
                          << "\n    wants " << describe(c.after) << "\n    makes " << describe(z)
                          << (memory_right ? "" : ", with the wrong byte in memory")
                          << (port_right ? "" : ", with the wrong port access");
        }
    }

private:
    static constexpr int kShown = 3;
    test::FlatBus bus_;
    Instruction instruction_;
    std::array<int, 2> wrong_{};
};

/// Registers that no instruction here should change unless its rule says so.
Z80State some_registers() {
    Z80State z;
    z.a = 0x5A, z.f = 0, z.b = 0x12, z.c = 0x34, z.set_de(kTarget), z.set_hl(kOperand);
    z.a2 = 0x9A, z.f2 = 0xBC, z.b2 = 0xDE, z.c2 = 0xF0, z.d2 = 0x13, z.e2 = 0x57, z.h2 = 0x9B, z.l2 = 0xDF;
    z.ix = 0x2468, z.iy = 0x1357, z.sp = 0xDFF0, z.wz = 0x4321, z.i = 0x3C, z.iff1 = z.iff2 = 1, z.im = 1;
    return z;
}

/// F before a case: the carry given, and the other bits in a pattern that shows a flag wrongly kept.
u8 flags_with(bool carry, unsigned pattern) { return static_cast<u8>((pattern * 0x4D & 0xFE) | carry); }

template <class Visit>
void every_pair(Visit visit) {
    for (unsigned first = 0; first < 256; ++first)
        for (unsigned second = 0; second < 256; ++second) visit(low_byte(first), low_byte(second));
}

template <class Visit>
void every_pair_and_carry(Visit visit) {
    every_pair([&](u8 first, u8 second) {
        for (const bool carry : {false, true}) visit(first, second, carry);
    });
}

// ---- Eight-bit arithmetic and logic

TEST(Z80Results, EightBitArithmeticAndLogicOverEveryPairAndCarry) {
    struct Operation {
        Instruction instruction;
        Result (*rule)(u8 a, u8 operand, bool carry);
    };
    const Operation operations[]{
        {instruction<Prefix::None, 0x80>("ADD A,B"), [](u8 a, u8 v, bool) { return added(a, v, false); }},
        {instruction<Prefix::None, 0x88>("ADC A,B"), [](u8 a, u8 v, bool c) { return added(a, v, c); }},
        {instruction<Prefix::None, 0x90>("SUB B"), [](u8 a, u8 v, bool) { return subtracted(a, v, false); }},
        {instruction<Prefix::None, 0x98>("SBC A,B"), [](u8 a, u8 v, bool c) { return subtracted(a, v, c); }},
        {instruction<Prefix::None, 0xA0>("AND B"),
         [](u8 a, u8 v, bool) {
             Result result{low_byte(a & v), logic_flags(low_byte(a & v))};
             result.flags.h = true;
             return result;
         }},
        {instruction<Prefix::None, 0xA8>("XOR B"),
         [](u8 a, u8 v, bool) {
             return Result{low_byte(a ^ v), logic_flags(low_byte(a ^ v))};
         }},
        {instruction<Prefix::None, 0xB0>("OR B"),
         [](u8 a, u8 v, bool) {
             return Result{low_byte(a | v), logic_flags(low_byte(a | v))};
         }},
        {instruction<Prefix::None, 0xB8>("CP B"),
         [](u8 a, u8 v, bool) {
             Result result = subtracted(a, v, false);
             result.flags.y = bit(v, 5), result.flags.x = bit(v, 3);  // Bits 5 and 3 come from the operand.
             result.value = a;
             return result;
         }},
    };
    for (const Operation& operation : operations) {
        Sweep sweep{operation.instruction};
        every_pair_and_carry([&](u8 a, u8 operand, bool carry) {
            Case c = sweep.from(some_registers());
            c.before.a = c.after.a = a, c.before.b = c.after.b = operand;
            c.before.f = flags_with(carry, a + operand);
            const Result result = operation.rule(a, operand, carry);
            c.after.a = result.value, c.after.f = result.flags.byte();
            sweep.check(c);
        });
    }
}

constexpr const char* kBitTestNames[2][8]{
    {"BIT 0,B", "BIT 1,B", "BIT 2,B", "BIT 3,B", "BIT 4,B", "BIT 5,B", "BIT 6,B", "BIT 7,B"},
    {"BIT 0,(HL)", "BIT 1,(HL)", "BIT 2,(HL)", "BIT 3,(HL)", "BIT 4,(HL)", "BIT 5,(HL)", "BIT 6,(HL)", "BIT 7,(HL)"},
};

/// BIT 0 to BIT 7 of operand number `operand`, B or (HL).
template <u8 operand, std::size_t... number>
std::array<Instruction, 8> bit_tests(std::index_sequence<number...>) {
    return {
        instruction<Prefix::CB, static_cast<u8>(0x40 | number << 3 | operand)>(kBitTestNames[operand == 6][number])...};
}

/// Z and P/V tell whether the bit is clear, and S whether bit 7 is set. Bits 5 and 3 leak from the register tested,
/// or from the high byte of WZ for a byte in memory.
TEST(Z80Results, BitTestsOverEveryBitValueAndFlags) {
    for (const bool in_memory : {false, true}) {
        const std::array<Instruction, 8> tests =
            in_memory ? bit_tests<6>(std::make_index_sequence<8>{}) : bit_tests<0>(std::make_index_sequence<8>{});
        for (int number = 0; number < 8; ++number) {
            Sweep sweep{tests[number]};
            every_pair([&](u8 value, u8 f) {
                Case c = sweep.from(some_registers());
                c.before.f = f;
                if (in_memory)
                    c.read = {kOperand, value}, c.before.wz = c.after.wz = make_word(value ^ f, 0x21);
                else
                    c.before.b = c.after.b = value;
                const bool set = bit(value, number);
                Flags flags = signs(set ? 1 : 0, in_memory ? high_byte(c.before.wz) : value);
                flags.s = set && number == 7, flags.h = true, flags.pv = !set, flags.c = bit(f, 0);
                c.after.f = flags.byte();
                sweep.check(c);
            });
        }
    }
}

TEST(Z80Results, IncrementDecrementAndNegateOverEveryValue) {
    const auto counted = [](u8 value, int by, bool carry) {
        const u8 result = low_byte(value + by);
        Flags flags = signs(result);
        const int nibble = (value & 0x0F) + by, signed_result = signed_byte(value) + by;
        flags.h = nibble < 0 || nibble > 0x0F;
        flags.pv = signed_result < -128 || signed_result > 127;
        flags.n = by < 0;
        flags.c = carry;  // Kept.
        return Result{result, flags};
    };
    for (const int by : {1, -1}) {
        Sweep sweep{by > 0 ? instruction<Prefix::None, 0x04>("INC B") : instruction<Prefix::None, 0x05>("DEC B")};
        every_pair([&](u8 value, u8 f) {
            Case c = sweep.from(some_registers());
            c.before.b = value, c.before.f = f;
            const Result result = counted(value, by, bit(f, 0));
            c.after.b = result.value, c.after.f = result.flags.byte();
            sweep.check(c);
        });
    }
    Sweep sweep{instruction<Prefix::ED, 0x44>("NEG")};
    for (unsigned a = 0; a < 256; ++a)
        for (const bool carry : {false, true}) {
            Case c = sweep.from(some_registers());
            c.before.a = low_byte(a), c.before.f = flags_with(carry, a);
            const Result result = subtracted(0, low_byte(a), false);
            c.after.a = result.value, c.after.f = result.flags.byte();
            sweep.check(c);
        }
}

TEST(Z80Results, ComplementAndCarryFlagOverEveryAccumulatorAndFlags) {
    struct Operation {
        Instruction instruction;
        Result (*rule)(u8 a, Flags old);
    };
    const Operation operations[]{
        {instruction<Prefix::None, 0x2F>("CPL"),
         [](u8 a, Flags old) {
             Result result{low_byte(0xFF - a), kept_signs(old, low_byte(0xFF - a))};
             result.flags.h = result.flags.n = true, result.flags.c = old.c;
             return result;
         }},
        {instruction<Prefix::None, 0x37>("SCF"),
         [](u8 a, Flags old) {
             Result result{a, kept_signs(old, a)};
             result.flags.c = true;
             return result;
         }},
        {instruction<Prefix::None, 0x3F>("CCF"),
         [](u8 a, Flags old) {
             Result result{a, kept_signs(old, a)};
             result.flags.h = old.c, result.flags.c = !old.c;
             return result;
         }},
        {instruction<Prefix::None, 0x27>("DAA"), decimal_adjust},
    };
    for (const Operation& operation : operations) {
        Sweep sweep{operation.instruction};
        every_pair([&](u8 a, u8 f) {
            Case c = sweep.from(some_registers());
            c.before.a = a, c.before.f = f;
            const Result result = operation.rule(a, Flags::of(f));
            c.after.a = result.value, c.after.f = result.flags.byte();
            sweep.check(c);
        });
    }
}

/// What DAA is for: after adding or subtracting two decimal numbers of two digits, A holds the decimal result.
TEST(Z80Results, DecimalAdjustGivesEveryDecimalSumAndDifference) {
    const auto decimal = [](int number) { return static_cast<u8>(number / 10 * 16 + number % 10); };
    test::FlatBus bus;
    const Bytes program{0x88, 0x27, 0x98, 0x27};  // ADC A,B; DAA; SBC A,B; DAA
    std::ranges::copy(program, bus.memory.begin() + kOrigin);
    int wrong = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
            for (const bool carry : {false, true})
                for (const bool subtracts : {false, true}) {
                    const int exact = subtracts ? x - y - carry : x + y + carry;
                    const u8 wanted = decimal((exact + 100) % 100);
                    const bool wanted_carry = exact < 0 || exact > 99;
                    for (const bool translated : {false, true}) {
                        Z80State z = some_registers();
                        z.a = decimal(x), z.b = decimal(y), z.f = carry;
                        if (translated && subtracts) {
                            z80::perform<Prefix::None, 0x98>(z);
                            z80::perform<Prefix::None, 0x27>(z);
                        } else if (translated) {
                            z80::perform<Prefix::None, 0x88>(z);
                            z80::perform<Prefix::None, 0x27>(z);
                        } else {
                            z.pc = subtracts ? kOrigin + 2 : kOrigin;
                            z.step(), z.step();
                        }
                        if ((z.a != wanted || bit(z.f, 0) != wanted_carry) && ++wrong <= 3)
                            ADD_FAILURE()
                                << x << (subtracts ? " - " : " + ") << y << " - " << carry << " gives " << std::hex
                                << +z.a << " carry " << (z.f & 1) << (translated ? ", translated" : ", interpreted");
                    }
                }
    EXPECT_EQ(wrong, 0);
}

// ---- Rotates and shifts

/// A byte moved one place: the new byte and the bit that left it.
using Move = std::pair<u8, bool> (*)(u8 value, bool carry);

constexpr Move kRotateLeftCircular = [](u8 v, bool) { return std::pair{low_byte(v * 2 + bit(v, 7)), bit(v, 7)}; };
constexpr Move kRotateRightCircular = [](u8 v, bool) {
    return std::pair{low_byte(v / 2 + bit(v, 0) * 0x80), bit(v, 0)};
};
constexpr Move kRotateLeft = [](u8 v, bool c) { return std::pair{low_byte(v * 2 + c), bit(v, 7)}; };
constexpr Move kRotateRight = [](u8 v, bool c) { return std::pair{low_byte(v / 2 + c * 0x80), bit(v, 0)}; };

constexpr Move kShiftLeft = [](u8 v, bool) { return std::pair{low_byte(v * 2), bit(v, 7)}; };
constexpr Move kShiftRightSigned = [](u8 v, bool) { return std::pair{low_byte(signed_byte(v) >> 1), bit(v, 0)}; };
constexpr Move kShiftLeftSettingBit0 = [](u8 v, bool) { return std::pair{low_byte(v * 2 + 1), bit(v, 7)}; };
constexpr Move kShiftRight = [](u8 v, bool) { return std::pair{low_byte(v / 2), bit(v, 0)}; };

/// The forms on A keep S, Z and P/V; those on a register set them from the result.
TEST(Z80Results, RotatesAndShiftsOverEveryValueAndFlags) {
    struct Operation {
        Move move;
        Instruction on_register;
        std::optional<Instruction> on_a;
    };
    const Operation operations[]{
        {kRotateLeftCircular, instruction<Prefix::CB, 0x00>("RLC B"), instruction<Prefix::None, 0x07>("RLCA")},
        {kRotateRightCircular, instruction<Prefix::CB, 0x08>("RRC B"), instruction<Prefix::None, 0x0F>("RRCA")},
        {kRotateLeft, instruction<Prefix::CB, 0x10>("RL B"), instruction<Prefix::None, 0x17>("RLA")},
        {kRotateRight, instruction<Prefix::CB, 0x18>("RR B"), instruction<Prefix::None, 0x1F>("RRA")},
        {kShiftLeft, instruction<Prefix::CB, 0x20>("SLA B")},
        {kShiftRightSigned, instruction<Prefix::CB, 0x28>("SRA B")},
        {kShiftLeftSettingBit0, instruction<Prefix::CB, 0x30>("SLL B")},
        {kShiftRight, instruction<Prefix::CB, 0x38>("SRL B")},
    };
    for (const Operation& operation : operations)
        for (const bool on_a : {false, true}) {
            if (on_a && !operation.on_a) continue;
            Sweep sweep{on_a ? *operation.on_a : operation.on_register};
            u8 Z80State::*moved = on_a ? &Z80State::a : &Z80State::b;
            every_pair([&](u8 value, u8 f) {
                Case c = sweep.from(some_registers());
                c.before.*moved = value, c.before.f = f;
                const auto [result, out] = operation.move(value, bit(f, 0));
                Flags flags = on_a ? kept_signs(Flags::of(f), result) : logic_flags(result);
                flags.c = out;
                c.after.*moved = result, c.after.f = flags.byte();
                sweep.check(c);
            });
        }
}

TEST(Z80Results, DigitRotatesOverEveryAccumulatorByteAndCarry) {
    struct Operation {
        Instruction instruction;
        u8 (*stored)(u8 a, u8 m);
        u8 (*digit)(u8 m);  ///< What becomes A's low digit.
    };
    const Operation operations[]{
        {instruction<Prefix::ED, 0x6F>("RLD"), [](u8 a, u8 m) { return low_byte(m * 16 + (a & 0x0F)); },
         [](u8 m) { return low_byte(m / 16); }},
        {instruction<Prefix::ED, 0x67>("RRD"), [](u8 a, u8 m) { return low_byte((a & 0x0F) * 16 + m / 16); },
         [](u8 m) { return low_byte(m & 0x0F); }},
    };
    for (const Operation& operation : operations) {
        Sweep sweep{operation.instruction};
        every_pair_and_carry([&](u8 a, u8 m, bool carry) {
            Case c = sweep.from(some_registers());
            c.before.a = a, c.before.f = flags_with(carry, a ^ m);
            c.read = {kOperand, m};
            c.written = {kOperand, operation.stored(a, m)};
            c.after.a = low_byte((a & 0xF0) + operation.digit(m));
            Flags flags = logic_flags(c.after.a);
            flags.c = carry;
            c.after.f = flags.byte();
            c.after.wz = kOperand + 1;
            sweep.check(c);
        });
    }
}

// ---- Sixteen-bit arithmetic

/// Second operands at the edges of the carries out of bits 11 and 15 and of the sign, and a spread between them.
std::vector<u16> second_operands() {
    std::vector<u16> words{0x0000, 0x0001, 0x00FF, 0x0100, 0x07FF, 0x0800, 0x0FFE, 0x0FFF, 0x1000, 0x1001, 0x3FFF,
                           0x7000, 0x7FFF, 0x8000, 0x8001, 0x8FFF, 0xEFFF, 0xF000, 0xF001, 0xFFFE, 0xFFFF};
    for (u16 word = 0x0ACE; words.size() < 32;) words.push_back(word = static_cast<u16>(word * 0x6F4D + 0x3A1B));
    return words;
}

TEST(Z80Results, SixteenBitArithmeticOverEveryFirstOperand) {
    enum Kind { kAdd, kAddCarry, kSubtractCarry };
    const std::pair<Instruction, Kind> operations[]{
        {instruction<Prefix::None, 0x09>("ADD HL,BC"), kAdd},
        {instruction<Prefix::ED, 0x4A>("ADC HL,BC"), kAddCarry},
        {instruction<Prefix::ED, 0x42>("SBC HL,BC"), kSubtractCarry},
    };
    const std::vector<u16> seconds = second_operands();
    for (const auto& [operation, kind] : operations) {
        Sweep sweep{operation};
        for (unsigned first = 0; first < 0x10000; ++first)
            for (const u16 second : seconds)
                for (const u8 f : {u8{0x3A}, u8{0xC5}}) {  // Carry clear and set, with every other flag flipped.
                    const bool carry = kind != kAdd && bit(f, 0);
                    const int sign = kind == kSubtractCarry ? -1 : 1;
                    const int exact = static_cast<int>(first) + sign * (second + carry);
                    const int low_bits = static_cast<int>(first & 0x0FFF) + sign * ((second & 0x0FFF) + carry);
                    const int signed_exact =
                        signed_word(static_cast<u16>(first)) + sign * (signed_word(second) + carry);
                    const auto result = static_cast<u16>(exact);
                    Flags flags = signs(high_byte(result));
                    if (kind == kAdd)
                        flags = kept_signs(Flags::of(f), high_byte(result));
                    else
                        flags.z = result == 0, flags.pv = signed_exact < -32768 || signed_exact > 32767;
                    flags.h = low_bits < 0 || low_bits > 0x0FFF;
                    flags.n = kind == kSubtractCarry;
                    flags.c = exact < 0 || exact > 0xFFFF;

                    Case c = sweep.from(some_registers());
                    c.before.set_hl(first), c.before.set_bc(second), c.before.f = f;
                    c.after = c.before;
                    c.after.pc = sweep.next();
                    c.after.set_hl(result), c.after.f = flags.byte(), c.after.wz = static_cast<u16>(first + 1);
                    sweep.check(c);
                }
    }
}

// ---- The steps of the block instructions

/// The counts before a step: one that ends, one that goes on, and one that wraps.
constexpr u16 kCounts[]{0x0001, 0x0002, 0x0000};

TEST(Z80Results, TransfersAndComparesOverEveryByteAccumulatorAndCount) {
    struct Operation {
        Instruction instruction;
        int step;
        bool compares, repeats;
    };
    const Operation operations[]{
        {instruction<Prefix::ED, 0xA0>("LDI"), 1, false, false},
        {instruction<Prefix::ED, 0xA8>("LDD"), -1, false, false},
        {instruction<Prefix::ED, 0xB0>("LDIR"), 1, false, true},
        {instruction<Prefix::ED, 0xB8>("LDDR"), -1, false, true},
        {instruction<Prefix::ED, 0xA1>("CPI"), 1, true, false},
        {instruction<Prefix::ED, 0xA9>("CPD"), -1, true, false},
        {instruction<Prefix::ED, 0xB1>("CPIR"), 1, true, true},
        {instruction<Prefix::ED, 0xB9>("CPDR"), -1, true, true},
    };
    for (const Operation& operation : operations) {
        Sweep sweep{operation.instruction};
        every_pair([&](u8 value, u8 a) {
            for (const u16 count : kCounts) {
                Case c = sweep.from(some_registers());
                c.before.a = c.after.a = a, c.before.f = low_byte(value * 3 ^ a);
                c.before.set_bc(count);
                c.read = {kOperand, value};
                const u16 left = static_cast<u16>(count - 1);
                c.after.set_bc(left), c.after.set_hl(kOperand + operation.step);
                Flags flags = Flags::of(c.before.f);
                // Bits 5 and 3 leak from bits 1 and 3 of a sum that the step makes on the way.
                u8 leaked = low_byte(value + a);
                if (operation.compares) {
                    const Result difference = subtracted(a, value, false);
                    flags = difference.flags, flags.c = bit(c.before.f, 0);
                    leaked = low_byte(difference.value - difference.flags.h);
                    c.after.wz = static_cast<u16>(c.before.wz + operation.step);
                } else {
                    c.written = {kTarget, value};
                    c.after.set_de(kTarget + operation.step);
                    flags.h = flags.n = false;
                }
                flags.y = bit(leaked, 1), flags.x = bit(leaked, 3), flags.pv = left != 0;
                c.after.f = flags.byte();
                const bool found = operation.compares && a == value;
                if (operation.repeats && left != 0 && !found) c.after.pc = kOrigin, c.after.wz = kOrigin + 1;
                sweep.check(c);
            }
        });
    }
}

/// S, Z and bits 5 and 3 from the new B; N the byte's bit 7; H and C a carry out of `sum`; parity as given.
Flags port_step_flags(u8 b, u8 byte, unsigned sum) {
    Flags flags = signs(b);
    flags.n = bit(byte, 7);
    flags.h = flags.c = sum > 0xFF;
    flags.pv = even_parity((sum & 7) ^ b);
    return flags;
}

TEST(Z80Results, PortStepsOverEveryByteAndCount) {
    for (const int step : {1, -1}) {
        Sweep sweep{step > 0 ? instruction<Prefix::ED, 0xA2>("INI") : instruction<Prefix::ED, 0xAA>("IND")};
        every_pair([&](u8 value, u8 b) {
            const u8 c_register = low_byte(value * 7 + b * 3 + 1), new_b = low_byte(b - 1);
            const u16 port = make_word(b, c_register);
            Case c = sweep.from(some_registers());
            c.before.b = b, c.before.c = c.after.c = c_register, c.before.f = low_byte(value ^ b);
            c.port = test::PortAccess{false, port, value};
            c.written = {kOperand, value};
            c.after.b = new_b, c.after.set_hl(kOperand + step), c.after.wz = static_cast<u16>(port + step);
            c.after.f = port_step_flags(new_b, value, value + low_byte(c_register + step)).byte();
            sweep.check(c);
        });
    }
    for (const int step : {1, -1}) {
        Sweep sweep{step > 0 ? instruction<Prefix::ED, 0xA3>("OUTI") : instruction<Prefix::ED, 0xAB>("OUTD")};
        every_pair([&](u8 value, u8 b) {
            // The step adds the new low byte of HL, so that runs through every value too.
            const u16 address = static_cast<u16>(kOperand + low_byte(value * 5 + b));
            const u8 new_b = low_byte(b - 1);
            Case c = sweep.from(some_registers());
            c.before.b = b, c.before.f = low_byte(value ^ b), c.before.set_hl(address);
            c.read = {address, value};
            const u16 port = make_word(new_b, c.before.c);
            c.port = test::PortAccess{true, port, value};
            c.after.b = new_b, c.after.set_hl(address + step), c.after.wz = static_cast<u16>(port + step);
            c.after.f = port_step_flags(new_b, value, value + c.after.l).byte();
            sweep.check(c);
        });
    }
}

// ---- WZ of the stores of A, of OUT (n),A and of branches that are not taken

/// An instruction with its operand, which translated code holds as a constant.
template <Prefix prefix, u8 opcode, u16 operand>
Instruction with_operand(const char* name, Bytes code) {
    return {name, std::move(code), [](Z80State& z) { z80::perform<prefix, opcode>(z, operand); }};
}

TEST(Z80Results, WzOfAccumulatorStoresPortWritesAndBranches) {
    constexpr u16 kKept = 0x4321;  // the WZ of `some_registers`
    struct Row {
        Instruction instruction;
        void (*set_up)(Case& c, u16 next);  ///< Gives the registers and what the instruction must leave.
    };
    const Row rows[]{
        // A in the high byte, the low byte of the address or port plus 1, wrapped to 8 bits, in the low byte.
        {with_operand<Prefix::None, 0x32, 0xFFFF>("LD (FFFF),A", {0x32, 0xFF, 0xFF}),
         [](Case& c, u16) {
             c.before.a = c.after.a = 0x82, c.written = {0xFFFF, 0x82}, c.after.wz = 0x8200;
         }},
        {with_operand<Prefix::None, 0x12, 0>("LD (DE),A", {0x12}),
         [](Case& c, u16) {
             c.before.a = c.after.a = 0x12, c.before.set_de(0xC0FF), c.after.set_de(0xC0FF);
             c.written = {0xC0FF, 0x12}, c.after.wz = 0x1200;
         }},
        {with_operand<Prefix::None, 0xD3, 0x7F>("OUT (7F),A", {0xD3, 0x7F}),
         [](Case& c, u16) {
             c.before.a = c.after.a = 0xDF, c.port = test::PortAccess{true, 0xDF7F, 0xDF}, c.after.wz = 0xDF80;
         }},
        // JP cc takes its operand into WZ on both paths; JR cc, DJNZ and RET cc only when they jump.
        {with_operand<Prefix::None, 0xC2, 0x1234>("JP NZ,1234 with Z set", {0xC2, 0x34, 0x12}),
         [](Case& c, u16) { c.before.f = c.after.f = flag::kZero, c.after.wz = 0x1234; }},
        {with_operand<Prefix::None, 0x20, 0x05>("JR NZ,+5 with Z set", {0x20, 0x05}),
         [](Case& c, u16) { c.before.f = c.after.f = flag::kZero, c.after.wz = kKept; }},
        {with_operand<Prefix::None, 0x28, 0x05>("JR Z,+5 with Z set", {0x28, 0x05}),
         [](Case& c, u16 next) { c.before.f = c.after.f = flag::kZero, c.after.pc = c.after.wz = next + 5; }},
        {with_operand<Prefix::None, 0xC0, 0>("RET NZ with Z set", {0xC0}),
         [](Case& c, u16) { c.before.f = c.after.f = flag::kZero, c.after.wz = kKept; }},
        {with_operand<Prefix::None, 0x10, 0xFB>("DJNZ -5 with B = 1", {0x10, 0xFB}),
         [](Case& c, u16) { c.before.b = 1, c.after.b = 0, c.after.wz = kKept; }},
        {with_operand<Prefix::None, 0x10, 0xFB>("DJNZ -5 with B = 0", {0x10, 0xFB}),
         [](Case& c, u16 next) { c.before.b = 0, c.after.b = 0xFF, c.after.pc = c.after.wz = next - 5; }},
    };
    for (const Row& row : rows) {
        Sweep sweep{row.instruction};
        Case c = sweep.from(some_registers());
        row.set_up(c, sweep.next());
        sweep.check(c);
    }
}

TEST(Z80Results, TheSharedOperationsKeepTheirEdgeCases) {
    // The operations that translated code and the routine engine call on the register record, with their own
    // arguments; each row gives the A, F and result it must leave.
    struct Row {
        const char* name;
        u8 a, f;
        unsigned (*operation)(Z80State& z);
        u8 after_a, after_f;
        unsigned result;
    };
    using namespace flag;
    const Row rows[]{
        {"CP 0x28 with A 0x00", 0x00, 0, [](Z80State& z) { return z.cp8(0x28), 0u; }, 0x00,
         kSign | kBit5 | kHalfCarry | kBit3 | kSubtract | kCarry, 0},
        {"INC 0x7F", 0, kCarry, [](Z80State& z) { return unsigned{z.inc8(0x7F)}; }, 0,
         kSign | kHalfCarry | kParity | kCarry, 0x80},
        {"INC 0xFF", 0, 0, [](Z80State& z) { return unsigned{z.inc8(0xFF)}; }, 0, kZero | kHalfCarry, 0x00},
        {"DEC 0x80", 0, 0, [](Z80State& z) { return unsigned{z.dec8(0x80)}; }, 0,
         kBit5 | kHalfCarry | kBit3 | kParity | kSubtract, 0x7F},
        {"ADD 0xFFFF + 1 keeps S, Z and P/V", 0, kSign | kParity,
         [](Z80State& z) { return unsigned{z.add16(0xFFFF, 1)}; }, 0, kSign | kParity | kHalfCarry | kCarry, 0x0000},
        {"DAA after 0x99 + 0x01", 0x9A, 0, [](Z80State& z) { return z.daa(), 0u; }, 0x00,
         kZero | kHalfCarry | kParity | kCarry, 0},
        {"NEG 0x80", 0x80, 0, [](Z80State& z) { return z.neg(), 0u; }, 0x80, kSign | kParity | kSubtract | kCarry, 0},
        {"NEG 0x00", 0x00, kCarry, [](Z80State& z) { return z.neg(), 0u; }, 0x00, kZero | kSubtract, 0},
        {"RRCA of 0x01", 0x01, kZero, [](Z80State& z) { return z.rrca(), 0u; }, 0x80, kZero | kCarry, 0},
        {"SRA 0x81", 0, 0, [](Z80State& z) { return unsigned{z.sra(0x81)}; }, 0, kSign | kParity | kCarry, 0xC0},
    };
    for (const Row& row : rows) {
        Z80State z;
        z.a = row.a, z.f = row.f;
        const unsigned result = row.operation(z);
        EXPECT_EQ(std::tuple(z.a, Flags::of(z.f).byte(), result), std::tuple(row.after_a, row.after_f, row.result))
            << row.name;
    }

    // SP 0x0001: the high byte at 0x0000, the low byte at 0xFFFF.
    test::FlatBus bus;
    Z80State z;
    z.sp = 0x0001;
    z.push16(0x1234);
    EXPECT_EQ(std::tuple(z.sp, bus.memory[0x0000], bus.memory[0xFFFF]), std::tuple(u16{0xFFFF}, u8{0x12}, u8{0x34}));
}

}  // namespace
