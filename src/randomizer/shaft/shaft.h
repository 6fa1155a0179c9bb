// The vertical stages of a run: ten screens of shaft to fall down, then two of run-out to the rice ball, always
// played in level 1's slot. The shaft wears another level's look when it can, and level 1's own otherwise.
#pragma once

#include <string>

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"
#include "randomizer/stage_info.h"

namespace stagegen {

/// Writes the stage into `rom`; on false the image is unchanged and `error` says why. `info` and `error` may be null.
bool build_vertical_stage(Bytes& rom, u32 seed, int stage, StageInfo* info, std::string* error);

/// The shaft in the look of level `look`, above 1. The same contract as `build_vertical_stage`.
bool build_shaft(Bytes& rom, u32 seed, int stage, int look, StageInfo* info, std::string* error);

/// Adds floating clusters, gapped floors and steps to the open middle of a 120-row shaft, section by section, and
/// moves `state` on. A negative `ledge` block means block 3; `mixed` makes a quarter of the cells block 3.
void place_shaft_ledges(BlockGrid& grid, int air, int ledge, bool mixed, const BlockTable& table, u64& state);

}  // namespace stagegen
