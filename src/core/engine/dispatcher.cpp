/*
 * Runs code a block at a time, by translated function or by interpreter. `build_block_map` turns
 * the tables into arrays indexed by PC. `run_blocks` and `run_stepping` then loop over the map
 * until the target, the first through `Machine::run_block`, the second through `step_block`, which
 * finds the hook itself and interprets the block.
 */
#include "core/engine/dispatcher.h"

#include <algorithm>

#include "core/z80/interpreter.h"

namespace tss {

std::shared_ptr<const BlockMap> build_block_map(std::span<const BlockEntry> table, std::span<const HookSite> sites,
                                                std::span<const Hook> hooks) {
    const auto map = std::make_shared<BlockMap>();
    map->sites = sites;
    map->hooks = hooks;
    for (const BlockEntry& entry : table) {
        // The bound comes first, since both arrays end at `kRamStart`.
        if (entry.rom_offset >= kRamStart || entry.address != entry.rom_offset) continue;
        map->functions[entry.address] = entry.function;
        // Marked even when the function is null: `run_block` then falls back on `step_block`,
        // which still knows where the block begins and ends.
        map->starts.set(entry.address);
    }
    return map;
}

void Machine::interpret_to_block(const BlockMap& map) {
    for (;;) {
        const z80::Exit exit = z80::interpret(cpu);
        if ((exit != z80::Exit::None && exit != z80::Exit::Break) || at_block(*this, map)) return;
    }
}

void step_block(Machine& machine, const BlockMap& map) {
    if (!at_block(machine, map)) return machine.interpret_to_block(map);
    Z80State& cpu = machine.cpu;
    cpu.ei_shadow = 0;
    if (const auto site = std::ranges::find(map.sites, cpu.pc, &HookSite::address); site != map.sites.end()) {
        const Hook hook = map.hooks[static_cast<std::size_t>(site - map.sites.begin())];
        if (current_machine->hooks.is_on(site->patch)) {
            call_hook(hook, *site, {current_machine, &cpu});
            // Nothing is interpreted after such a hook. Any other hook runs ahead of the block's
            // own instructions.
            if (site->replaces_block()) return;
        }
    }
    // As the block was cut: up to its exit, or to the next block or repeating instruction.
    for (;;)
        if (z80::interpret(cpu) != z80::Exit::None || at_block(machine, map) || z80::repeats_at(cpu.pc)) return;
}

u64 run_blocks(Machine& machine, const BlockMap& map, u64 target) {
    return run_until(machine, target, [&] { machine.run_block(map); });
}

u64 run_stepping(Machine& machine, const BlockMap& map, u64 target) {
    return run_until(machine, target, [&] { step_block(machine, map); });
}

}  // namespace tss
