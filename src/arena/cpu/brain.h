// What a computer player has in mind.
#pragma once

namespace arena::cpu {

/// The numbers appear in traces.
enum class Plan { None = 0, Jump = 1, Drop = 2, Chase = 3, Item = 4, Middle = 5, Climb = 7, ClimbDrop = 8 };

/// Made afresh for each round.
struct Brain {
    int target = -1;  ///< a player's index
    Plan plan = Plan::None;
    int turn_frames = 99;  ///< since the facing last changed, up to 99
    float goal_x = 0, goal_y = 0;
    int wander_timer = 0;
    int idle_frames = 0;
    int jump_hold = 0;  ///< frames that the jump button is still held for it; -1 for one frame released

    // Set by the thinking of this frame when it steers the jump button itself.
    bool cane_jump = false;
    bool air_rescue = false;
    bool nav_steered = false;
};

}  // namespace arena::cpu
