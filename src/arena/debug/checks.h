// Checks that watch the fighters' movement for faults, and per-frame traces. All of them write to standard error and
// change nothing of play.
#pragma once

#include "arena/arena.h"

namespace game::debug {

/// VO_ARENA_TRACE=n: seat n's state and pad on each frame that it takes part in.
void trace_player(const Arena& arena, int index, u8 pad);

/// VO_IDLE_CHECK: a computer player that has stood still for 300 frames. Right after its move; `before` is where
/// it stood before it.
void check_idle(Arena& arena, int index, u8 pad, Point before);

/// VO_CLIMB_CHECK: a computer player that has waited three seconds under a goal above it.
void check_climb(Arena& arena, int index);

/// VO_THROUGH_CHECK: a player that has fallen through a floor or sunk into a block. `y_before` is its y before the
/// move.
void check_through(const Arena& arena, int index, float y_before);

}  // namespace game::debug
