// Shots, waves, debris, the ghost, capsules and turrets, and the hazards that knock players out.
#pragma once

#include "arena/arena.h"

namespace game {

inline constexpr int kGhostFrames = 1200;

/// A ghost at (x, y) that chases `prey`.
Arena::Item make_ghost(float x, float y, int owner, int prey);

}  // namespace game
