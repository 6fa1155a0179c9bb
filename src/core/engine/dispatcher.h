// Runs code block by block. The target and the interrupts are looked at only between blocks.
#pragma once

#include <bitset>
#include <memory>

#include "core/engine/translation.h"
#include "core/machine.h"

namespace tss {

/// The blocks by address.
struct BlockMap {
    std::array<BlockFunction, kRamStart> functions{};
    std::bitset<kRamStart> starts;  ///< Where a block starts, translated or not.
    std::span<const HookSite> sites;
    std::span<const Hook> hooks;  ///< The handler of each of `sites`.
};

/// `sites` and `hooks` must outlive the map. An entry runs only where its offset in the image is its address.
std::shared_ptr<const BlockMap> build_block_map(std::span<const BlockEntry> table, std::span<const HookSite> sites,
                                                std::span<const Hook> hooks);

/// Whether the CPU sees at `address` the bytes that have this offset in the image.
inline bool in_home_bank(const Machine& machine, u16 address) {
    return address < kRamStart && (machine.slots[address / kBankSize] == address / kBankSize || address < kPageSize);
}

inline bool at_block(const Machine& machine, const BlockMap& map) {
    return in_home_bank(machine, machine.cpu.pc) && map.starts[machine.cpu.pc];
}

/// Interprets the block at PC, hook included; with no block there, as `Machine::interpret_to_block`.
void step_block(Machine& machine, const BlockMap& map);

inline void Machine::run_block(const BlockMap& map) {
    if (const BlockFunction function = in_home_bank(*this, cpu.pc) ? map.functions[cpu.pc] : nullptr) [[likely]]
        function(&cpu);
    else
        step_block(*this, map);
}

// The two run callbacks. They give the same results, state for state.
u64 run_blocks(Machine& machine, const BlockMap& map, u64 target);
u64 run_stepping(Machine& machine, const BlockMap& map, u64 target);

}  // namespace tss
