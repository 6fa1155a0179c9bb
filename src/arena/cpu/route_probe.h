// A quick route over floor cells, from the grids alone.
#pragma once

#include "arena/arena.h"

namespace game {

struct Waypoint {
    float x = 0, y = 0;
    bool jump = false;  ///< reaching it takes a jump
};

/// The next waypoint from one point towards another, when a route exists.
bool route_step(Arena& arena, float from_x, float from_y, float to_x, float to_y, Waypoint& out);

}  // namespace game
