// The level's machinery: the trapdoor, crushers, the shower, the storm and the enemies.
#pragma once

#include "arena/arena.h"

namespace game {

/// A punch lands at (x, y). True when it met the trapdoor's button, which opens or shuts the door.
bool press_button(Arena& arena, float x, float y);

/// Moves the trapdoor one frame: a column every third frame, and open for `kTrapOpenFrames`.
void apply_block_edits(Arena& arena, tss::Machine& machine);
inline constexpr int kTrapOpenFrames = 240;

/// Holds P3 on the trapdoor and has P1 punch the button, from the frame that VO_TRAP_RIG gives.
void trap_rig(Arena& arena);
/// Presses the button on the frame that VO_TRAP_AT gives.
void trap_at(Arena& arena);

void step_crushers(Arena& arena, tss::Machine& machine);

/// Covers one grid row of the shower's band with `word`, keeping what plain cells showed.
void cover_shower_row(Arena& arena, tss::Machine& machine, int row, u16 word);
void step_shower(Arena& arena, tss::Machine& machine);

void step_storm(Arena& arena);

void step_enemies(Arena& arena);

}  // namespace game
