/*
 * Turns a pad into actions and settles what a body, fist or ride does to whatever it touches.
 * act() handles stun, knock-back and crouching first, each of which ends the player's turn, and
 * only then steering, attacks and leaving a ride. An attack merely starts counters and adds items;
 * punch_step, called later in the same frame, carries the punch through. The contact methods hand
 * their results to hit() or ride_knocked(), which decide whether a blow counts.
 */
#include "arena/arena.h"

#include <algorithm>
#include <cmath>

#include "arena/name_table.h"
#include "arena/rules/blocks.h"
#include "arena/rules/hits.h"
#include "arena/rules/physics.h"
#include "arena/rules/traps.h"
#include "arena/switches.h"

namespace game {
namespace {

using Item = Arena::Item;
using ItemKind = Arena::ItemKind;
using Player = Arena::Player;

// punch_step lowers the count before using it, so the first frame of a punch sees 9 and
// kPunchReachFrame falls on the second.
constexpr int kPunchFrames = 10;
constexpr int kPunchReachFrame = 8;  ///< when the fist meets buttons and blocks
constexpr int kFistPunchFrames = 28;

/// An object that a player sends out ahead of itself.
Item thrown(const Player& player, ItemKind kind, Point offset, Point speed, int timer) {
    // `offset.x` and `speed.x` are given as if facing forwards and multiplied by ahead(), so one
    // set of numbers serves both directions.
    Item item;
    item.kind = kind;
    item.x = player.x + offset.x * player.ahead();
    item.y = player.y + offset.y;
    item.vx = speed.x * player.ahead();
    item.vy = speed.y;
    item.timer = timer;
    return item;
}

bool has_head_room(const Arena& arena, const Player& player) {
    // Both points must be free, since a ceiling over just one side of the body also stops it from
    // standing up.
    return !arena.solid_at(player.x - 4, player.y - 20) && !arena.solid_at(player.x + 4, player.y - 20);
}

/// Whether the player moves crouched this frame, which it then does.
bool crouch_step(const Arena& arena, Player& player, u8 pad) {
    if (!player.on_ground) {
        player.crouch = false;
        return false;
    }
    const bool head_room = has_head_room(arena, player);
    if (player.on_foot() && (pad & pad::kDown)) {
        // A crouch can't begin during a punch, but one already begun goes on.
        if (player.punch == 0) player.crouch = true;
        if (!player.crouch) return false;
    } else if (player.crouch && head_room) {
        player.crouch = false;
        return false;
    } else if (!player.crouch) {
        return false;
    }

    if (pad & pad::kLeft) player.facing = 0;
    if (pad & pad::kRight) player.facing = 1;
    const int direction = pad & pad::kLeft ? -1 : pad & pad::kRight ? 1 : 0;
    if (direction != 0 && !head_room) {
        const float d = static_cast<float>(direction);
        // Crawling never drops below speed 1 in the pressed direction: going left at -0.3 becomes
        // -1, while -1.5 stays.
        player.vx = d * std::max(d * player.vx, 1.0f);  // crawling under a low ceiling
    } else {
        player.vx = slowed(player.vx, 0.125f);
    }
    // A jump or hang under way ends here, because act() returns after a crouch and steer_player
    // doesn't run to finish it.
    player.jump = 0;
    player.hang = false;
    return true;
}

// Called with the cooldown at zero. Each branch sets a new one, which run_timers counts down: 14
// for a shot, 18 for a punch or capsule, 26 for a wave.
void attack(Arena& arena, int index) {
    Player& player = arena.players[index];
    if (player.ride == Arena::Ride::Whirlskiff) {
        Item shot = thrown(player, ItemKind::Shot, {14, -23}, {4.5f, 0}, 50);
        shot.owner = index;
        arena.items.push_back(shot);
        player.cooldown = 14;
        arena.queue_sound(sound::kShot);
        return;
    }
    // Riders other than the Whirlskiff's can't attack, nor can a player behind a shield.
    if (!player.on_foot() || player.shield > 0) return;
    player.punch = kPunchFrames;
    if (player.fist > 0) player.fist_punch = kFistPunchFrames;
    if (player.on_ground) player.vx = 0;
    player.cooldown = 18;
    // A held capsule goes before the bracelet's wave and is used up by one throw; the bracelet
    // lasts until its timer ends.
    if (player.capsule != 0) {
        Item capsule = thrown(player, ItemKind::ThrownCapsule, {8, -16}, {1, -2}, 300);
        capsule.owner = index;
        capsule.tag = player.capsule;
        arena.items.push_back(capsule);
        player.capsule = 0;
        arena.queue_sound(player.bracelet > 0 ? sound::kWave : sound::kPunch);
    } else if (player.bracelet > 0) {
        Item wave = thrown(player, ItemKind::Wave, {12, -23}, {4, 0}, 40);
        wave.owner = index;
        arena.items.push_back(wave);
        player.cooldown = 26;
        arena.queue_sound(sound::kWave);
    } else {
        arena.queue_sound(sound::kPunch);
    }
}

void leave_ride(Arena& arena, int index) {
    Player& player = arena.players[index];
    // The ride becomes an item that keeps its remaining time and hits, so changing hands doesn't
    // renew it. With 50 frames of riding left, the item lies there for 120 but still gives only 50
    // to its next rider.
    Item ride;
    ride.kind = item_of(player.ride);
    ride.x = player.x;
    ride.y = player.y;
    ride.timer = std::max(player.ride_timer, 120);
    ride.ride_timer = std::max(player.ride_timer, 1);
    ride.ride_hits = player.ride_hits;
    ride.owner = index;  // not taken back by its rider until it has stepped away from it
    arena.items.push_back(ride);
    player.ride = Arena::Ride::OnFoot;
    // A small hop lifts the player off the ride.
    player.vy = -3;
}

bool opponents(const Arena& arena, int a, int b) { return a != b && !arena.teammates(a, b); }

}  // namespace

void Arena::act(int index, u8 pad) {
    Player& player = players[index];
    const u8 old = player.prev_pad;
    // Stored before the early returns below, so a button held down through a stun or crouch isn't
    // taken for a new press afterwards.
    player.prev_pad = pad;
    if (player.stun > 0) {
        --player.stun;
        player.hang = false;
        player.vx = 0;
        player.jump = 0;
        return;
    }
    // While a blow carries the player, its pad has no say.
    if (knock_back(player)) return;
    if (crouch_step(*this, player, pad)) return;

    // Bits down now that were up last frame: 0x30 after 0x10 leaves 0x20.
    const u8 pressed = pad & ~old;
    if (steer_player(player, pad, pressed) && player.kind == PlayerKind::Human) queue_sound(sound::kJump);
    if ((pressed & pad::kPunch) && player.cooldown <= 0) attack(*this, index);
    if ((pressed & pad::kLeaveRide) && !player.on_foot()) leave_ride(*this, index);
}

// Runs after the move, so the reach is measured from where the player now stands. Buttons and
// blocks are met in one frame only, enemies and players in the six frames with a count of 9 down
// to 4.
void Arena::punch_step(tss::Machine& machine, int index) {
    Player& player = players[index];
    if (player.punch <= 0) return;
    const int frame = --player.punch;
    if (frame == kPunchReachFrame) {
        const float x = player.x + 13 * player.ahead();
        // Tries the upper point first and stops at the first button or block, so one punch never
        // breaks two blocks.
        for (const float y : {player.y - 14, player.y - 6}) {
            if (press_button(x, y)) break;
            if (on_screen(x, y) && break_block(machine, x, y, index)) break;
        }
    }
    if (frame < 4 || frame > 9) return;
    const float reach = player.x + 12 * player.ahead();
    for (Enemy& enemy : enemies)
        if (enemy.dead == 0 && enemy.kind != Enemy::Kind::Spiky && std::abs(enemy.x - reach) < 12 &&
            std::abs((enemy.y - 7) - (player.y - 14)) < 14)
            enemy_defeated(enemy);

    if (player.punch < 4 || player.punch > 9) return;
    for (int j = 0; j < kPlayers; ++j) {
        const Player& other = players[j];
        if (j == index || !is_target(other) || std::abs(other.x - reach) >= 15 ||
            std::abs((other.y - 10) - (player.y - 14)) >= 16)
            continue;
        // The big fist launches its victim, while a bare punch only pushes and costs no life.
        if (player.fist > 0)
            hit(index, j, {.strength = 18, .dir = player.ahead(), .scale = 2, .launch = !kFistOld.present()});
        else
            hit(index, j, {.strength = 9, .dir = player.ahead(), .push = true});
        // Other players in reach can still be hit in this pass. A count of 3 closes the punch from
        // the next frame on, so nobody is struck twice.
        player.punch = std::min(player.punch, 3);
    }
}

void Arena::bike_ram(int index) {
    const Player& player = players[index];
    // Slow contact does nothing; the ram needs a speed above 1.4. It may call hit() in every frame
    // of contact, where the victim's `safe` time keeps it from losing a life each time.
    if (player.ride != Ride::Bike || std::abs(player.vx) <= 1.4f) return;
    for (int j = 0; j < kPlayers; ++j) {
        const Player& other = players[j];
        if (j != index && is_target(other) && std::abs(other.x - player.x) < 14 && std::abs(other.y - player.y) < 16)
            hit(index, j, {.strength = 18, .dir = player.vx > 0 ? 1.0f : -1.0f});
    }
}

// A falling opponent whose feet are in a band above the rider bounces off and damages the
// Whirlskiff. With the rider at 100, the feet must be between 64 and 78.
void Arena::stomp_rotor(int index) {
    Player& rider = players[index];
    if (rider.ride != Ride::Whirlskiff) return;
    for (int j = 0; j < kPlayers; ++j) {
        Player& other = players[j];
        if (!opponents(*this, index, j) || !is_target(other) || other.vy <= 0.5f || std::abs(other.x - rider.x) >= 12 ||
            other.y <= rider.y - 36 || other.y >= rider.y - 22)
            continue;
        other.vy = -3.5f;
        other.on_ground = false;
        // Marks the stomper as last toucher, so a fall soon afterwards is credited to it by
        // knock_out.
        rider.last_toucher = j;
        rider.touch_frame = frame;
        ride_knocked(index, false);
        // One stomp a frame is enough; a second would meet the ride_knock time that the first one
        // set.
        return;
    }
}

void Arena::ride_against_walls(tss::Machine& machine, int index) {
    Player& player = players[index];
    if (player.wall_hit && !player.on_foot()) {
        bool broke = false;
        // Looks at the point of contact, then 8 above and 8 below, so a ride also breaks a block
        // it meets off centre.
        for (const float dy : {0.0f, -8.0f, 8.0f}) {
            const float x = player.wall_hit_x, y = player.wall_hit_y + dy;
            if (on_screen(x, y) && break_block(machine, x, y, index)) {
                broke = true;
                break;
            }
        }
        if (!broke) {
            // An unbroken wall just turns the Whirlskiff round at half speed, while another ride
            // takes damage from it.
            if (player.ride == Ride::Whirlskiff)
                player.vx *= -0.5f;
            else
                ride_knocked(index, true);
        }
    }
    if (player.ceiling_hit && player.ride == Ride::Whirlskiff) ride_knocked(index, false);
    // Cleared after use, so that one bump isn't counted again next frame.
    player.ceiling_hit = false;
}

void Arena::shield_step(int index) {
    if (players[index].shield <= 0) return;
    // Counted down before the search, so the shield still zaps in the frame in which it reaches
    // zero.
    --players[index].shield;
    for (int j = 0; j < kPlayers; ++j) {
        const Player& me = players[index];
        const Player& other = players[j];
        // The safe, powder, shield and pause tests repeat some of those in hit(), because the
        // statistic and the sound below don't wait to learn whether hit() accepted the blow.
        if (!opponents(*this, index, j) || !is_target(other) || std::abs(other.x - me.x) >= 16 ||
            std::abs(other.y - me.y) >= 22 || other.hurt != 0 || other.safe != 0 || other.powder != 0 ||
            other.shield != 0 || pause != 0)
            continue;
        ++stats[index].shield_zaps;
        hit(index, j, {.strength = 14, .dir = other.x > me.x ? 1.0f : -1.0f});
        queue_sound(sound::kWave);
    }
}

void Arena::push_apart() {
    // Moves a player only if the edge it moves towards is free at foot and head height. A player
    // against a wall stays put, and the pair may then still overlap.
    const auto shove = [&](Player& player, float amount) {
        const float x = player.x + amount;
        const float edge = x + (amount > 0 ? 6.0f : -6.0f);
        if (!solid.at(edge, player.y - 4) && !solid.at(edge, player.y - 18)) player.x = x;
    };
    for (int a = 0; a < kPlayers; ++a) {
        for (int b = a + 1; b < kPlayers; ++b) {
            Player& first = players[a];
            Player& second = players[b];
            if (!is_target(first) || !is_target(second) || first.launch_frames != 0 || second.launch_frames != 0)
                continue;
            const float d = second.x - first.x;
            if (std::abs(d) >= 12 || std::abs(second.y - first.y) >= 20) continue;
            // Each gives way by half: players 8 apart move 2 each and end 12 apart. At the same x,
            // `side` is 1 and the first goes left.
            const float overlap = (12 - std::abs(d)) / 2;
            const float side = d >= 0 ? 1.0f : -1.0f;
            shove(first, -side * overlap);
            shove(second, side * overlap);
            if (arena_old_push(frame)) continue;
            // Only slow movement into the other player is stopped; at speed 2 or more a player
            // keeps its momentum.
            if (first.vx * side > 0 && std::abs(first.vx) < 2) first.vx = 0;
            if (second.vx * side < 0 && std::abs(second.vx) < 2) second.vx = 0;
        }
    }
}

}  // namespace game
