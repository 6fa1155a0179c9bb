// Checks that watch the fighters' movement for faults, per-frame traces, and the trapdoor's test rig. All of them
// write to standard error and change nothing of play, except the rig, which only runs when a switch asks for it.
#pragma once

#include <optional>

#include "arena/arena.h"

namespace arena::debug {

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

/// VO_TRAP_RIG=r: from frame r holds P3 on the trapdoor and P1 at its button, and at r + 24 has P1 punch it. Returns
/// the point at which the button is to be pressed, on that frame.
std::optional<Point> rig_trapdoor(Arena& arena);

/// VO_TRAP_AT=n: the button's middle, to be pressed at frame n.
std::optional<Point> trap_trigger(const Arena& arena);

}  // namespace arena::debug
