// A quick route over floor cells, from the grids alone.
#pragma once

#include "arena/arena.h"

namespace game {

struct Waypoint {
    float x = 0, y = 0;
    bool jump = false;  ///< reaching it takes a jump
};

}  // namespace game
