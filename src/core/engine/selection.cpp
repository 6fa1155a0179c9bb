// Which routines the engine runs.
#include <algorithm>

#include "base/log.h"
#include "core/engine/engine.h"

namespace tss::engine {

std::vector<const RoutineEntry*> select(std::span<const RoutineEntry> table, std::string_view choice) {
    if (choice == "0" || choice == "off") return {};
    const bool all = choice == "1" || choice == "on" || choice == "all";
    const std::vector<std::string_view> names = base::split(choice, ',');
    std::vector<const RoutineEntry*> chosen;
    // The result follows the order of the table, not of the names, and a name that matches no row
    // is passed over silently.
    for (const RoutineEntry& entry : table)
        if (all || std::ranges::find(names, std::string_view{entry.name}) != names.end()) chosen.push_back(&entry);
    return chosen;
}

std::shared_ptr<Engine> build_map(std::span<const RoutineEntry* const> chosen, std::shared_ptr<const BlockMap> blocks) {
    auto engine = std::make_shared<Engine>();
    engine->blocks = std::move(blocks);
    for (const RoutineEntry* entry : chosen) {
        // The range test guards the index into `starts`.
        if (entry->address >= kRamStart || !engine->blocks->starts[entry->address]) {
            base::trace("engine: %s isn't at a block of the recompiled code (%05x %04x): left off\n", entry->name,
                        entry->address, entry->address);
        } else if (entry->function) {
            // `routine_at` hands out pointers into this vector, so it must not grow once the
            // engine runs.
            engine->routines.push_back({entry});
            // Taken after the push, the size is already the place plus one: the first routine gets
            // 1.
            engine->numbers[entry->address] = static_cast<u16>(engine->routines.size());
        }
    }
    return engine;
}

void count_result(Engine& engine, Routine& routine, bool kept) {
    constexpr u64 kPatience = 16;
    ++(kept ? routine.kept : routine.given_up);
    // Clearing the number hides the routine from `routine_at` but leaves its counts. Sixteen runs
    // given up with none kept switch it off; a single kept run protects it for good.
    if (routine.kept == 0 && routine.given_up >= kPatience) engine.numbers[routine.entry->address] = 0;
}

}  // namespace tss::engine
