// Breakable blocks and boxes, which live in the game's name table: the grids follow every change.
#pragma once

#include "arena/arena.h"

namespace game {

/// Frames before a broken box may come back.
inline constexpr int kBoxReturnFrames = 720;

}  // namespace game
