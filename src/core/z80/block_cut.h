// Where blocks end: the one rule that the translator, the stepping runner and the fingerprint share.
// Translated code lies in its home banks, so an address here is also an offset in the image.
#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "core/z80/decode.h"

namespace tss::z80 {

using AddressSet = std::bitset<0x10000>;

struct Instruction {
    u16 address = 0;
    Opcode opcode{};
    Form form;
    Operands operands;

    u16 end() const { return static_cast<u16>(address + form.length); }
    /// Where it jumps or calls to, when that does not depend on the registers.
    std::optional<u16> target() const;
};

/// None when the instruction does not lie wholly in the image and below the RAM.
std::optional<Instruction> decode(ByteSpan image, unsigned address);

/// Whether the code that follows can run next, at once or when a call has returned.
constexpr bool goes_on(Exit exit) {
    return exit != Exit::Jump && exit != Exit::Relative && exit != Exit::JumpRegister && exit != Exit::Return &&
           exit != Exit::ReturnFromInterrupt;
}

constexpr bool is_call(Exit exit) { return exit == Exit::Call || exit == Exit::CallIf || exit == Exit::Restart; }

struct Block {
    std::vector<Instruction> instructions;  ///< Never empty.

    u16 start() const { return instructions.front().address; }
    const Instruction& last() const { return instructions.back(); }
    u16 end() const { return last().end(); }
    Exit exit() const { return last().form.exit; }
};

/// The instructions from `start` to the first that has an exit, or to just before the next entry or a repeating
/// instruction. None when one of them is HALT, straddles an entry or cannot be decoded.
std::optional<Block> cut_block(ByteSpan image, u16 start, const AddressSet& entries);

/// The blocks of all entries that have one, in address order.
std::vector<Block> cut_blocks(ByteSpan image, const AddressSet& entries);

}  // namespace tss::z80
