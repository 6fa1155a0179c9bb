#include "core/engine/dispatcher.h"

#include <algorithm>

#include "core/z80/interpreter.h"

namespace tss {

std::shared_ptr<const BlockMap> build_block_map(std::span<const BlockEntry> table, std::span<const HookSite> sites) {
    const auto map = std::make_shared<BlockMap>();
    map->sites = sites;
    for (const BlockEntry& entry : table) {
        if (entry.address >= kRamStart) continue;
        map->functions[entry.address] = entry.function;
        map->instructions[entry.address] = entry.instructions;
    }
    return map;
}

void interpret_to_block(Machine& machine, const BlockMap& map) {
    constexpr int kMostInstructions = 1024;  // Memory without a single jump must not hang the frame.
    const MemoryMap& bus = memory_map;
    for (int count = 0; count < kMostInstructions; ++count) {
        const z80::Exit exit = z80::interpret(machine.cpu, bus);
        if ((exit != z80::Exit::None && exit != z80::Exit::Break) || at_block(machine, map)) return;
    }
}

void step_block(Machine& machine, const BlockMap& map) {
    if (!at_block(machine, map)) return interpret_to_block(machine, map);
    Z80State& cpu = machine.cpu;
    const int instructions = map.instructions[cpu.pc];
    cpu.ei_shadow = 0;
    const auto site = std::ranges::find(map.sites, cpu.pc, &HookSite::address);
    if (site != map.sites.end() && fire_hook(*site) && site->replaces_block()) return;
    const MemoryMap& bus = memory_map;
    for (int count = 0; count < instructions; ++count)
        if (z80::interpret(cpu, bus) != z80::Exit::None) return;
}

u64 run_blocks(Machine& machine, const BlockMap& map, u64 target) {
    const MemoryMap& bus = memory_map;
    return run_until(machine, target, [&] { run_block(machine, map, bus); });
}

u64 run_stepping(Machine& machine, const BlockMap& map, u64 target) {
    return run_until(machine, target, [&] { step_block(machine, map); });
}

}  // namespace tss
