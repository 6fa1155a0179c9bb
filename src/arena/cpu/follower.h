// Following the navigation graph to a goal.
#pragma once

#include "arena/arena.h"

namespace game {

/// Steers player `p` along the graph towards the goal, which is `opponent` when that is a player's index. True when
/// `pad` was written and is the player's pad for the frame; false leaves it alone.
bool follow_nav(Arena& arena, int p, CpuLevel level, float goal_x, float goal_y, int opponent, u8& pad);

}  // namespace game
