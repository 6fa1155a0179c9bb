// What each stage of a run is, from the seed and the stage number alone. Stages count from 0. Every answer is a pure
// function, so the stage task, the run driver and the arena agree without sharing anything.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "base/types.h"

namespace stagegen {

/// Level slots with a fixed part in a run. Land and water stages take their base level's slot.
constexpr int kShaftSlot = 1;
constexpr int kIslandLevel = 4;  ///< Osvelt's island.
constexpr int kBoatLevel = 9;
constexpr int kCastleSlot = 11;
constexpr int kLeftwardSlot = 13;
constexpr int kFinaleSlot = 16;

/// 3, 5 or 9 for a water stage, else 0. Never stage 0 or 1, and never two in a row.
int water_level(u32 seed, int stage);

/// Never stage 0, a water stage, or two in a row.
bool vertical_schedule(u32 seed, int stage);
bool is_vertical_stage(u32 seed, int stage);

/// At most one in each block of twelve stages, near its middle.
bool is_castle_stage(u32 seed, int stage);

bool is_leftward_stage(u32 seed, int stage);
bool is_boat_stage(u32 seed, int stage);

/// The order of `levels` for one block of stages. Its first two never repeat the last two of the block before.
std::vector<int> shuffle_levels(u32 seed, int block, std::span<const int> levels);

/// The base level of a land stage: every seven stages meet each land level once.
int land_level(u32 seed, int stage);
int arena_land_level(u32 seed, int item);

/// The level that an arena round builds from its seed.
int arena_level(u32 round_seed);

/// The same when it is a castle, or a water level; else 0.
int arena_castle_level(u32 round_seed);
int arena_water_level(u32 round_seed);

/// The level whose tiles a shaft wears: one that no stage nearby and no earlier shaft has, while there is one.
int vertical_look(u32 seed, int stage);

/// The level slot that the stage is played in.
int stage_level(u32 seed, int stage);

/// A boat stage's surface lists take at least sixteen slots of the object table.
constexpr int at_least_16(int screens) { return std::max(screens, 16); }

}  // namespace stagegen
