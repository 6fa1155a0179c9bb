#pragma once

#include "arena/field.h"

namespace arena {

/// What the movement checks remember of one player. It never steers play.
struct Watch {
    int prev_facing = 1;
    u32 facing_flips = 0;  ///< one bit a move, the newest lowest
    float jitter_x = 0, jitter_dx = 0;
    u32 jitter_turns = 0;  ///< likewise
    int idle_count = 0;
    float climb_x = 0, climb_y = 0;  ///< where it began to wait under its goal
    int climb_frames = 0;
};

}  // namespace arena
