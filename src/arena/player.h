// One fighter. Counters are frames left unless they say otherwise.
#pragma once

#include "arena/cpu/plan.h"
#include "base/types.h"

namespace game {

inline constexpr int kPlayers = 4;
inline constexpr int kNobody = -1;  ///< in place of a player's index

/// The bits of a fighter's pad byte.
namespace pad {
inline constexpr u8 kUp = 0x01;
inline constexpr u8 kDown = 0x02;
inline constexpr u8 kLeft = 0x04;
inline constexpr u8 kRight = 0x08;
inline constexpr u8 kPunch = 0x10;  ///< or fire
inline constexpr u8 kJump = 0x20;
inline constexpr u8 kLeaveRide = 0x40;
inline constexpr u8 kSideways = kLeft | kRight;

/// The bit for a direction of -1, 0 or 1.
constexpr u8 towards(int direction) { return direction > 0 ? kRight : direction < 0 ? kLeft : 0; }
}  // namespace pad

enum class PlayerKind { None, Human, Computer };
enum class Ride { OnFoot, Bike, Whirlskiff, Boat };

/// One fighter. A look-ahead moves copies of one through the same physics.
struct Player {
    PlayerKind kind = PlayerKind::None;
    float x = 0, y = 0;  ///< the middle of the feet
    float vx = 0, vy = 0;
    float prev_x = 0, prev_y = 0;  ///< as the frame began

    // The turn filter, which makes a computer player keep to a direction for a while before it reverses.
    int want_dir = 0;  ///< the last direction that was asked for and allowed
    int want_frames = 0;
    int turn_frames = 99;  ///< since the facing last changed, up to 99
    int move_dir = 0;      ///< the direction that it is committed to
    int move_frames = 0;

    u8 facing = 1;  ///< 1 right, 0 left
    bool on_ground = false;

    // What the jitter trace remembers of the moves made, one bit a move, the newest lowest. Only real moves count.
    u8 prev_facing = 1;
    u32 facing_flips = 0;
    float jitter_x = 0, jitter_dx = 0;
    u32 jitter_turns = 0;

    int lives = 3;
    int punch = 0;
    int hurt = 0;
    int safe = 0;      ///< invincible
    int out = 0;       ///< counts up from 1 while the knocked-out figure rises
    int cooldown = 0;  ///< until the next punch or shot
    int ride_anim = 0;
    int fire_at = -1;  ///< the frame at which a pending shot of a computer player is due
    int shot_target = -1;
    int last_shot = -100000;
    int bracelet = 0;
    int score = 0;  ///< knock-outs less own falls, in this round
    int fly = 0;    ///< of knock-back under low gravity
    Ride ride = Ride::OnFoot;
    int ride_timer = 0;
    bool cane_jump = false;   ///< the thinking pressed jump to fly with the cane
    bool air_rescue = false;  ///< the thinking chose where to land
    int ride_hits = 0;        ///< knocks that the ride can still take
    int ride_knock = 0;       ///< until it can be knocked again
    u8 prev_pad = 0;
    int target = -1;  ///< a computer player's, a player's index
    int last_toucher = kNobody;
    int touch_frame = -1000;
    float out_x = 0, out_fall = 0;
    Plan plan = Plan::None;
    int dig_side = 0;   ///< of the box, where the chosen stand point lies
    int jump = 0;       ///< that the jump may still rise
    bool hang = false;  ///< driven upwards this frame, so gravity does not act
    int walk_frame = 0, walk_timer = 0;
    int jump_hold = 0;  ///< frames that the step still holds jump for a computer player; -1 for one frame released
    int stun = 0;

    // A computer player's target.
    int give_up_target = -1;
    int give_up_timer = 0;
    float closest = kFar;  ///< to the target since it was chosen
    int not_closing = 0;

    bool crouch = false;
    int ghost_guard = 0;  ///< the ghost leaves a newcomer alone
    int entry_delay = 0;  ///< held in place while beaming in

    // A computer player's goals.
    int stuck_frames = 0;
    int lure_frames = 0;  ///< by the trapdoor's button; below 0 while luring rests
    int idle_frames = 0;
    int wander_timer = 0;
    float wander_x = 0, wander_y = 0;

    // Power-ups, with `capsule`. The newest replaces the others.
    int powder = 0, cane = 0, shield = 0, fist = 0;
    int fist_punch = 0;  ///< that the big fist stays out

    // The guard.
    int guard_swaps = 0;
    int guard_swap_frame = -1000;
    u8 guard_pad = 0;
    int guard_hold = 0;
    float avoid_x = 0, avoid_y = 0;
    int avoid_timer = 0;

    int launch_frames = 0;  ///< counts up from 1 during the flight after a big fist
    int launcher = kNobody;
    int capsule = 0;  ///< the capsule held ready to throw: 1 for capsule A; 0 none
    int flap = 20;    ///< the rotor's period: 2 at a flap, slowing to 20
    int rotor_timer = 0, rotor_frame = 0;
    int lift = 0;  ///< of the Whirlskiff's flap
    float wall_hit_x = 0, wall_hit_y = 0;
    float goal_x = 0, goal_y = 0;  ///< a computer player's, this frame

    // Where the climb check saw it begin to wait under its goal.
    float climb_x = 0, climb_y = 0;
    int climb_frames = 0;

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
    float item_goal_x = kNoPlace, item_goal_y = 0;
    float climb_skip_x = 0, climb_skip_y = 0;
    int climb_skip_timer = 0;

    // Set by a move, and cleared by whoever deals with it.
    bool wall_hit = false;     ///< a ride ran into a wall
    bool ceiling_hit = false;  ///< the rotor met a ceiling

    bool present() const { return kind != PlayerKind::None; }
    bool is_computer() const { return kind == PlayerKind::Computer; }
    bool in_play() const { return present() && out == 0 && lives > 0; }
    bool on_foot() const { return ride == Ride::OnFoot; }
    /// +1 while it faces right, -1 left.
    int direction() const { return facing ? 1 : -1; }
    float ahead() const { return static_cast<float>(direction()); }
    /// Right for a direction above 0, else left.
    void turn_to(int dir) { facing = dir > 0 ? 1 : 0; }
};

}  // namespace game
