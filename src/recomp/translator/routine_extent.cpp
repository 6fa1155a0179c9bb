/*
 * Cuts an image into blocks keyed by their start, collects those that one function can hold by
 * walking from a routine's entry, and searches them for an instruction that rules this out. Both
 * later steps look addresses up with `at`, so an entry or extent must come from blocks of the same
 * map.
 */
#include "recomp/translator/routine_extent.h"

namespace recomp {
namespace {

using namespace tss::z80;

bool is_obstacle(const Instruction& instruction) {
    const bool extended = instruction.opcode.prefix == Prefix::ED;
    const bool enables_interrupts = instruction.form.exit == Exit::Break && !extended;
    // The mask drops bits 3 to 5, which hold the mode: for ED 5E, 0x5E & 0xC7 is 0x46.
    const bool sets_interrupt_mode = extended && (instruction.opcode.byte & 0xC7) == 0x46;
    const bool jumps_indexed = instruction.form.exit == Exit::JumpRegister && instruction.opcode.prefix != Prefix::None;
    return enables_interrupts || sets_interrupt_mode || jumps_indexed ||
           instruction.form.exit == Exit::ReturnFromInterrupt;
}

}  // namespace

CodeMap map_code(ByteSpan image, const Symbols& symbols) {
    CodeMap map{.routines = symbols.routines};
    for (const Block& block : cut_blocks(image, symbols.entries)) map.blocks.emplace(block.start(), block);
    return map;
}

bool stays_inside(const CodeMap& map, u16 entry, u16 to) {
    return map.blocks.contains(to) && (to == entry || !map.routines.contains(to));
}

std::set<u16> routine_extent(const CodeMap& map, u16 entry) {
    std::set<u16> extent{entry};
    std::vector<u16> to_walk{entry};
    while (!to_walk.empty()) {
        const Block& block = map.blocks.at(to_walk.back());
        to_walk.pop_back();
        const auto follow = [&](u16 to) {
            // The insertion doubles as the mark of a visited block, so a loop in the code can't
            // keep the walk going.
            if (stays_inside(map, entry, to) && extent.insert(to).second) to_walk.push_back(to);
        };
        const std::optional<u16> target = block.last().target();
        if (target && !is_call(block.exit())) follow(*target);
        if (goes_on(block.exit())) follow(block.end());
    }
    return extent;
}

std::optional<u16> find_obstacle(const CodeMap& map, const std::set<u16>& extent) {
    // The set is ordered, so the block with the lowest start address is reported first.
    for (const u16 start : extent)
        for (const Instruction& instruction : map.blocks.at(start).instructions)
            if (is_obstacle(instruction)) return instruction.address;
    return std::nullopt;
}

}  // namespace recomp
