/*
 * Runs one player's frame as a chain of states: being out, waiting to enter and flying from a
 * launch each take the whole frame and return early. Otherwise a pad is built, from the seat for a
 * human or from make_pad and the filters here for a computer player. That pad drives act(), then
 * the body moves, and only then are walls, rotors, punches, rams and items looked at, since they
 * need the new position. Timers count down in the middle of that order, so moving a call can shift
 * an effect by a frame.
 */
#include "arena/player_step.h"

#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "arena/rules/hits.h"
#include "arena/rules/items.h"
#include "arena/rules/physics.h"
#include "arena/switches.h"

namespace game {
namespace {

using Player = Arena::Player;
using Ride = Arena::Ride;

constexpr int kBeamSoundFrame = 42;  ///< of the entry delay
// Height gained each frame while out. A player knocked out at height 184 needs 180 frames to pass
// -40, one at 24 needs 52.
constexpr float kOutRise = 1.25f;
constexpr float kOutGone = -40;
constexpr int kTurnLimit = 10;  ///< frames before a computer player may turn again
constexpr int kJumpHold = 20;

/// A human's buttons come the other way round.
u8 human_pad(u8 seat_pad) {
    // Only the two buttons trade places and the other bits pass through: 0x11 (punch and up)
    // becomes 0x21 (jump and up).
    const u8 buttons = seat_pad & (pad::kPunch | pad::kJump);
    const u8 swapped =
        static_cast<u8>((buttons & pad::kPunch ? pad::kJump : 0) | (buttons & pad::kJump ? pad::kPunch : 0));
    return static_cast<u8>((seat_pad & ~(pad::kPunch | pad::kJump)) | swapped);
}

void count_down(int& timer) {
    if (timer > 0) --timer;
}

void run_timers(Arena& arena, int index) {
    Player& player = arena.players[index];
    // Each of these stops at zero, so zero can be read as "not active".
    for (int* timer : {&player.safe, &player.ghost_guard, &player.cooldown, &player.bracelet, &player.powder,
                       &player.cane, &player.fist, &player.fist_punch})
        count_down(*timer);
    arena.shield_step(index);
}

void animate(Player& player) {
    // The ride's time runs only while riding, because the left side of the test shields the
    // decrement.
    if (!player.on_foot() && --player.ride_timer <= 0) player.ride = Ride::OnFoot;
    ++player.ride_anim;
    if (!player.on_foot()) {
        if (player.ride == Ride::Whirlskiff && --player.rotor_timer <= 0) {
            ++player.rotor_frame;
            player.rotor_timer = player.flap;
        }
        player.walk_frame = 0;
        // A timer of 1 makes the first walking frame after a stop advance the picture at once.
        player.walk_timer = 1;
    } else if (player.on_ground && std::abs(player.vx) > 0.05f) {
        if (--player.walk_timer <= 0) {
            ++player.walk_frame;
            // Faster walking shortens the step: 5 frames a picture at speed 1.5, 3 at speed 3.
            player.walk_timer = 6 - static_cast<int>(std::abs(player.vx));
        }
    } else {
        player.walk_frame = 0;
        player.walk_timer = 1;
    }
}

void keep_below_top(Player& player) {
    // The Whirlskiff is held 8 lower than a player on foot or on another ride.
    const float top = player.ride == Ride::Whirlskiff ? 34.0f : 26.0f;
    if (player.y >= top) return;
    player.y = top;
    player.fly = 0;
    // Only upward speed is dropped, so a player already falling keeps its speed.
    player.vy = std::max(player.vy, 0.0f);
}

bool off_the_field(const Player& player) { return player.y > 236 || player.x < -232 || player.x > 488; }

}  // namespace

// Filters the pad that make_pad chose: first the turn limit, then turn_player, the easy level's
// handicaps and last the jump hold. `facing_before` must be read before make_pad runs, or a turn
// made there would go unnoticed.
u8 Arena::computer_pad(int index, u8 pad, u8 facing_before) {
    Player& player = players[index];
    const int frame = this->frame;
    const CpuLevel level = cpu_level;

    if (player.facing != facing_before) {
        // A turn counts only after kTurnLimit frames facing one way; an earlier one is undone, and
        // the refused frame still counts towards the limit.
        if (player.turn_frames >= kTurnLimit || arena_old_turn_limit(frame)) {
            player.turn_frames = 0;
        } else {
            player.facing = facing_before;
            ++player.turn_frames;
        }
    } else {
        player.turn_frames = std::min(player.turn_frames + 1, 99);
    }

    turn_player(player, pad, level);

    const u8 back = player.facing > 0 ? pad::kLeft : pad::kRight;
    // Until a turn is allowed, a pad that points only backwards loses its direction, otherwise
    // act() could turn the player after all.
    if (!arena_face_old() && player.turn_frames < kTurnLimit && (pad & pad::kSideways) == back)
        pad &= static_cast<u8>(~pad::kSideways);

    if (level == CpuLevel::Easy) {
        // Punches pass in 10 frames of every 30, and the index staggers the players against each
        // other.
        if ((frame / 10 + index) % 3 != 0) pad &= static_cast<u8>(~pad::kPunch);
        // Stands still for 45 frames of every 240 while on the ground; player 1 does so in frames
        // 143 to 187.
        if (player.on_ground && (97 * index + frame) % 240 <= 44)
            pad &= static_cast<u8>(~(pad::kSideways | pad::kPunch));
    }

    if (player.ride != Ride::Whirlskiff && !player.cane_jump && !player.air_rescue && !player.nav_steered) {
        if (player.jump_hold > 0) {
            pad |= pad::kJump;
            // The count skips from 2 to -1, so jump is down for 20 frames including the first
            // press. The -1 frame then forces a release, without which act() would see no new
            // press for the next jump.
            player.jump_hold = player.jump_hold == 2 ? -1 : player.jump_hold - 1;
        } else if (player.jump_hold == 0 && (pad & pad::kJump) && player.on_ground) {
            player.jump_hold = kJumpHold;
        } else if (player.jump_hold < 0) {
            pad &= static_cast<u8>(~pad::kJump);
            player.jump_hold = 0;
        }
    }
    return pad;
}

void follow_guard(Player& body, u8 before, u8 after) {
    if (arena_wobble_old() || (before & pad::kSideways) == (after & pad::kSideways)) return;
    const int direction = after & pad::kRight ? 1 : after & pad::kLeft ? -1 : 0;
    if (direction == 0) {
        body.move_dir = 0;
        body.move_frames = 0;
        return;
    }
    // The frame counts restart only when the direction really changes, so a guard that repeats the
    // present direction keeps them running.
    if (body.move_dir != direction) body.move_frames = 0;
    body.move_dir = direction;
    if (body.want_dir != direction) {
        body.want_dir = direction;
        body.want_frames = 0;
    }
}

void Arena::player_step(tss::Machine& machine, int index, u8 seat_pad) {
    Player& player = players[index];
    // A player with no lives left is still stepped while `out` is above zero, so that its rise off
    // the screen finishes.
    if (!player.present() || (player.lives <= 0 && player.out == 0)) return;
    if (player.out > 0) {
        ++player.out;
        player.out_fall -= kOutRise;
        if (player.out_fall < kOutGone) {
            player.out = 0;
            // Only a player with lives left enters again.
            if (player.lives > 0) enter_player(index);
        }
        return;
    }
    if (player.entry_delay > 0) {
        if (player.entry_delay == kBeamSoundFrame) queue_sound(sound::kWave);
        player.vx = player.vy = 0;
        --player.entry_delay;
        return;
    }
    if (player.launch_frames > 0) {
        launched_step(index);
        return;
    }

    const u8 facing = player.facing;
    u8 pad = human_pad(seat_pad);
    if (player.is_computer()) {
        pad = computer_pad(index, make_pad(index), facing);
        const u8 unguarded = pad;
        guard(index, pad, cpu_level);
        follow_guard(player, unguarded, pad);
    }
    // Before the go signal the pad is empty, but the body still moves and its timers still run.
    if (countdown > kGoCountdown) pad = 0;

    const u8 facing_before_act = player.facing;
    act(index, pad);
    // A turn made inside act() restarts the turn limit too.
    if (player.is_computer() && player.facing != facing_before_act && !arena_face_old()) player.turn_frames = 0;

    // Cleared before the move, so that ride_against_walls below doesn't act on a wall from an
    // earlier frame.
    player.wall_hit = false;
    const Point before{player.x, player.y};
    move_player(player);
    check_idle(index, pad, before);
    check_climb(index);
    check_through(index, before.y);

    ride_against_walls(machine, index);
    count_down(player.ride_knock);
    stomp_rotor(index);
    trace_player(index, pad);
    run_timers(*this, index);
    animate(player);
    punch_step(machine, index);
    bike_ram(index);
    pick_up_items(index);

    keep_below_top(player);
    // A player already out or without lives isn't knocked out twice, and nobody is while the arena
    // is paused.
    if (off_the_field(player) && player.out == 0 && player.lives > 0 && pause <= 0) knock_out(index, kNobody);
}

}  // namespace game
