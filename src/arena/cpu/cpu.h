// The computer players, as the rest of the arena sees them.
#pragma once

#include <optional>

#include "arena/cpu/brain.h"
#include "arena/field.h"
#include "core/machine.h"

namespace arena {
struct Arena;
}

namespace arena::cpu {

/// What the computer players share.
struct State {};

/// Forgets the last round's level.
void start_round(Arena& arena);

/// Keeps the maps up to date with the blocks. Once a frame, before anybody moves.
void update_maps(Arena& arena);

/// This frame's pad byte for the computer player with this index.
u8 make_pad(Arena& arena, int index);

/// The player comes in on a new life.
void note_entry(Brain& brain);

/// `breaker`, or nobody, has broken the block with this middle.
void note_broken_block(Arena& arena, Point middle, std::optional<BoxKind> box, int breaker);

/// Shuts a box in with blocks when VO_DIG_BOX asks for it. Before the spots are collected.
void rig_dig_box(Arena& arena, tss::Machine& machine);

}  // namespace arena::cpu
