/*
 * Decodes Z80 instructions from the image and cuts them into straight runs, trying one from each
 * marked entry below RAM. A block grows until an instruction has an exit or the next address is
 * itself an entry. Entries whose run cannot be cut are left out of the result.
 */
#include "core/z80/block_cut.h"

#include <algorithm>

#include "base/bytes.h"
#include "core/memory_map.h"

namespace tss::z80 {

std::optional<u16> Instruction::target() const {
    switch (form.exit) {
        case Exit::Jump:
        case Exit::JumpIf:
        case Exit::Call:
        case Exit::CallIf: return operands.immediate;
        case Exit::Relative:
        case Exit::RelativeIf:
        // The offset is signed and counts from the next instruction: a two-byte jump at 0x100 with
        // offset 0xFE goes to 0x102 - 2 = 0x100.
        case Exit::Djnz: return static_cast<u16>(end() + static_cast<s8>(operands.immediate));
        case Exit::Restart: return static_cast<u16>(opcode.byte & 0x38);
        case Exit::Repeat: return address;
        default: return std::nullopt;
    }
}

std::optional<Instruction> decode(ByteSpan image, unsigned address) {
    const auto byte_at = [&](int n) { return base::byte_at(image, address + n); };
    const Opcode opcode = read_opcode(byte_at);
    const Form form = form_of(opcode.prefix, opcode.byte);
    if (address + form.length > std::min<std::size_t>(image.size(), kRamStart)) return std::nullopt;
    return Instruction{static_cast<u16>(address), opcode, form, read_operands(form, byte_at)};
}

std::optional<Block> cut_block(ByteSpan image, u16 start, const AddressSet& entries) {
    Block block;
    for (u16 address = start;; address = block.end()) {
        const std::optional<Instruction> next = decode(image, address);
        if (!next || next->form.exit == Exit::Halt) return std::nullopt;
        // A repeating instruction targets its own address, so it must start a block; met later, it
        // ends the current one before itself.
        if (next->form.exit == Exit::Repeat && address != start) return block;
        // An entry among the instruction's later bytes would mean two overlapping decodings, so
        // the whole block is refused.
        for (unsigned inside = address + 1u; inside < next->end(); ++inside)
            if (entries[inside]) return std::nullopt;
        block.instructions.push_back(*next);
        if (block.exit() != Exit::None || entries[block.end()]) return block;
    }
}

std::vector<Block> cut_blocks(ByteSpan image, const AddressSet& entries) {
    std::vector<Block> blocks;
    for (u16 address = 0; address < kRamStart; ++address)
        if (entries[address])
            if (std::optional<Block> block = cut_block(image, address, entries)) blocks.push_back(std::move(*block));
    return blocks;
}

}  // namespace tss::z80
