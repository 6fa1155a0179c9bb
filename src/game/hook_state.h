// All that the patches remember. It is saved and restored with the machine: in rewind entries, in state files and when
// a speculative run is rolled back.
#pragma once

#include <array>

#include "base/fnv.h"
#include "core/ram_map.h"

namespace game {

/// One descriptor of the next screen that the spawn patch has placed ahead of the game.
struct EarlyEntity {
    enum Status : u8 { kUnplaced, kWaiting, kDefeated, kGone };

    u8 status = kUnplaced;
    u16 record = 0;  ///< address of its slot
};

/// How far a circling flame's centre lies from where the game itself would have put it.
struct FlameCentre {
    u8 pending = 0;
    s32 shift = 0;  ///< in 1/256 pixels
};

struct SpawnState {
    static constexpr int kFixedSlots = 3;

    u8 active = 0;  ///< some of `screen`'s entities have been placed
    u8 screen = 0;
    std::array<EarlyEntity, ram::entity::kGeneralCount> plain{};  ///< by place in the list's plain group
    std::array<EarlyEntity, kFixedSlots> fixed{};                 ///< in the list's order
    u16 after_fixed = 0;  ///< where the list goes on after those; 0 before the first

    // From the moment that the game's own load is due until it is done.
    u8 matching = 0;
    u16 resume = 0;       ///< where the game's walk is to begin; 0 for the list's start
    u16 taken_slots = 0;  ///< general slots that were in use before it, one bit each
    std::array<std::array<u8, ram::entity::kSize>, ram::entity::kGeneralCount> lifted{};  ///< by `plain`'s index

    std::array<FlameCentre, ram::entity::kGeneralCount> flames{};  ///< by general slot
};

struct ObservedEvent {
    enum Kind : u8 { kClear, kDraw };

    u64 frame = 0;
    u16 address = 0;  ///< of the entity's record
    u16 place = 0;
    u8 entity_kind = 0;
    u8 kind = kClear;
};

/// The last events, and a hash of all of them: two runners that agree on it played the same game.
struct ObserveLog {
    std::array<ObservedEvent, 256> ring{};
    u64 count = 0;
    u64 hash = base::kFnvBasis;
};

struct HookState {
    static constexpr s64 kNoCoin = -1;

    s64 coin_frame = kNoCoin;
    s32 dive_screens = 0;  ///< a boat stage's screens less one; 0 elsewhere
    s32 dive_lists = 0;    ///< the object lists that its surface takes
    SpawnState spawn;
    ObserveLog observed;
};

/// Calls `visit` with each integer of a `HookState` (const or not), in the order of state files.
template <class State, class Visit>
void for_each_hook_field(State& state, Visit&& visit) {
    const auto fields = [&](auto&... each) { (visit(each), ...); };
    fields(state.coin_frame, state.dive_screens, state.dive_lists);

    auto& spawn = state.spawn;
    fields(spawn.active, spawn.screen, spawn.after_fixed, spawn.matching, spawn.resume, spawn.taken_slots);
    for (auto& entity : spawn.plain) fields(entity.status, entity.record);
    for (auto& entity : spawn.fixed) fields(entity.status, entity.record);
    for (auto& flame : spawn.flames) fields(flame.pending, flame.shift);
    for (auto& record : spawn.lifted) {
        for (auto& byte : record) visit(byte);
    }

    fields(state.observed.count, state.observed.hash);
    for (auto& event : state.observed.ring)
        fields(event.frame, event.address, event.place, event.entity_kind, event.kind);
}

}  // namespace game
