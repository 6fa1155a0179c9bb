// Breakable blocks and boxes, which live in the game's name table: the grids follow every change.
#pragma once

#include "arena/arena.h"

namespace game {

/// Frames before a broken box may come back.
inline constexpr int kBoxReturnFrames = 720;

/// Breaks the breakable block under the screen point for `breaker` (a player or `kNobody`), and gives what a box
/// holds. False when the point is not on a breakable block.
bool break_block(Arena& arena, tss::Machine& machine, float x, float y, int breaker);

/// Puts back each broken box whose time has come and whose place is clear.
void return_boxes(Arena& arena, tss::Machine& machine);

}  // namespace game
