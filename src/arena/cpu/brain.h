// What a computer player has in mind.
#pragma once

#include <array>

#include "arena/cpu/maps.h"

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

    int jump_hold = 0;        ///< frames that the step still holds jump for it; -1 for one frame released
    bool cane_jump = false;   ///< the thinking pressed jump to fly with the cane
    bool air_rescue = false;  ///< the thinking chose where to land
    int dig_side = 0;         ///< of the box, where the chosen stand point lies

    // Targets.
    int give_up_target = -1;
    int give_up_timer = 0;
    float closest = kFar;  ///< to the target since it was chosen
    int not_closing = 0;

    // Goals.
    int stuck_frames = 0;
    int lure_frames = 0;  ///< by the trapdoor's button; below 0 while luring rests
    float wander_x = 0, wander_y = 0;
    float item_goal_x = kNoPlace, item_goal_y = 0;
    float avoid_x = 0, avoid_y = 0;
    int avoid_timer = 0;

    // Shooting.
    int fire_at = -1;  ///< the frame at which a pending shot is due
    int shot_target = -1;
    int last_shot = -100000;

    // The guard.
    int guard_swaps = 0;
    int guard_swap_frame = -1000;
    u8 guard_pad = 0;
    int guard_hold = 0;

    // Following the graph.
    int nav_link = -1;
    int nav_aim = -1;  ///< the stretch to land on
    int nav_hold = 0;
    int nav_steer = 0;
    int climb_fails = 0;
    int climb_goal = -1;
    int nav_delay = -1;
    int nav_serial_seen = -1;
    int nav_link_frames = 0;
    int nav_take_off_frame = 0;
    bool nav_reached = false, nav_flying = false, nav_steered = false, nav_leaving = false, nav_backing = false;
    std::array<int, 4> bad_links{-1, -1, -1, -1};
    std::array<int, 4> bad_link_timers{};
    float climb_skip_x = 0, climb_skip_y = 0;
    int climb_skip_timer = 0;
};

}  // namespace arena::cpu
