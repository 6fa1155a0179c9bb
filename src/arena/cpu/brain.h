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
};

}  // namespace arena::cpu
