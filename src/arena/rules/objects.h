// Shots, waves, debris, the ghost, capsules and turrets, and the hazards that knock players out.
#pragma once

#include "arena/arena.h"

namespace game {

inline constexpr int kGhostFrames = 1200;

/// Moves every object and item once, then lets flying objects break the blocks they met, brings boxes back and
/// removes what is spent.
void update_objects(Arena& arena, tss::Machine& machine);

/// Spikes, lava, crushers and the shower knock players out; skull blocks let ghosts out.
void hazards_step(Arena& arena);

/// A ghost at (x, y) that chases `prey`.
Item make_ghost(float x, float y, int owner, int prey);

}  // namespace game
