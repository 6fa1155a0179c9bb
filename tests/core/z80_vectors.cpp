// Holds the interpreter to single-instruction vectors from outside the project. A line has seven fields between bars:
// name, registers and memory before, registers and memory after, port traffic, and "T-states, flag mask, compare WZ".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/strings.h"
#include "support/files.h"
#include "support/flat_bus.h"

namespace {

using Numbers = std::vector<unsigned>;

// Reads hex numbers split by blanks, so "3E 05" gives {0x3E, 5}. It stops at the first token that
// isn't hex, and an empty field gives an empty list.
Numbers hex_numbers(std::string_view field) {
    std::istringstream in{std::string{field}};
    Numbers numbers;
    for (unsigned number; in >> std::hex >> number;) numbers.push_back(number);
    return numbers;
}

tss::Z80State parse_registers(std::string_view field) {
    const Numbers numbers = hex_numbers(field);
    std::size_t next = 0;
    // The comma fold runs left to right, so the order of the arguments is the order in the line. A
    // line with too few numbers throws from at().
    const auto take = [&](auto&... registers) {
        ((registers = static_cast<std::remove_reference_t<decltype(registers)>>(numbers.at(next++))), ...);
    };
    // The second register set comes as whole pairs: 0x1234 puts 0x12 in the high half and 0x34 in
    // the low. Only the second read moves on.
    const auto take_pair = [&](u8& high, u8& low) {
        high = tss::high_byte(numbers.at(next));
        low = tss::low_byte(numbers.at(next++));
    };
    tss::Z80State z;
    take(z.a, z.f, z.b, z.c, z.d, z.e, z.h, z.l);
    take_pair(z.a2, z.f2), take_pair(z.b2, z.c2), take_pair(z.d2, z.e2), take_pair(z.h2, z.l2);
    take(z.ix, z.iy, z.sp, z.pc, z.wz, z.i, z.r, z.iff1, z.iff2, z.im, z.ei_shadow);
    return z;
}

std::vector<test::PortAccess> parse_ports(std::string_view field) {
    std::istringstream in{std::string{field}};
    std::vector<test::PortAccess> accesses;
    char direction;
    for (unsigned port, value; in >> direction >> std::hex >> port >> value;)
        accesses.push_back({direction == 'w', static_cast<u16>(port), static_cast<u8>(value)});
    return accesses;
}

void store(std::string_view field, test::FlatBus::Memory& memory) {
    const Numbers pairs = hex_numbers(field);
    // Addresses and values alternate. An odd number at the end is dropped, and a later pair for
    // the same address wins.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) memory.at(pairs[i]) = static_cast<u8>(pairs[i + 1]);
}

bool holds(const std::vector<std::string_view>& fields, test::FlatBus& bus) {
    // Checking for field 5 first also covers the unchecked indexes 1 to 4 below.
    const auto ports = parse_ports(fields.at(5));
    bus.memory.fill(0);
    store(fields[2], bus.memory);
    // Starts from the memory before the step, so field 4 need only list what changes, and a stray
    // write elsewhere still fails the comparison.
    auto expected_memory = bus.memory;
    store(fields[4], expected_memory);
    bus.ports.clear();
    bus.input = ports.empty() ? 0 : ports.front().value;

    tss::Z80State actual = parse_registers(fields[1]);
    actual.step();

    tss::Z80State expected = parse_registers(fields[3]);
    const Numbers rules = hex_numbers(fields.at(6));
    // This is hex like the rest: "13" means 19 T-states.
    expected.tstates = rules.at(0);
    // Flags outside the mask are cleared on both sides. A mask of D7 leaves bits 3 and 5 out of
    // the comparison.
    expected.f &= rules.at(1);
    actual.f &= rules.at(1);
    // Copying the actual WZ makes that one register compare equal when the vector doesn't vouch
    // for it.
    if (!rules.at(2)) expected.wz = actual.wz;
    return actual == expected && bus.memory == expected_memory && bus.ports == ports;
}

TEST(Z80, Vectors) {
    const char* named = std::getenv("Z80_VECTORS");
    const std::string path = named ? named : test::source_path("../shared/z80-vectors/cases.txt");
    std::ifstream file{path};
    if (!file) GTEST_SKIP() << path << " is not there";

    test::FlatBus bus;
    int cases = 0, wrong = 0;
    for (std::string line; std::getline(file, line);) {
        if (base::trim(line).empty()) continue;
        ++cases;
        // The count goes up for each failing line, but only the first 20 are reported.
        if (!holds(base::split(line, '|'), bus) && ++wrong <= 20) ADD_FAILURE() << line;
    }
    std::printf("%d cases, %d wrong\n", cases, wrong);
    EXPECT_GT(cases, 0);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
