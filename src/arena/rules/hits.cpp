/*
 * Decides what a blow does, from the first check to the score. hit() refuses blows on protected
 * players, then pushes, launches or takes a life. A launched player is moved by launched_step, in
 * place of its normal turn, until it leaves the field, and knock_out then takes the life and gives
 * the point. Damage to rides and the defeat of enemies are settled here as well.
 */
#include "arena/rules/hits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arena/arena.h"
#include "arena/rom_layout.h"
#include "arena/switches.h"
#include "base/bytes.h"
#include "base/log.h"

namespace game {
namespace {

const base::Switch kLaunchTrace{"VO_LAUNCH_TRACE"};

constexpr int kSafeFrames = 150;
constexpr float kLaunchSpeed = 9.5f;

// Makes a computer player choose anew after its blow has landed, so it doesn't keep chasing the
// same victim.
void forget_target(Arena& arena, int attacker) {
    if (attacker >= 0 && attacker < kPlayers && arena.players[attacker].is_computer())
        arena.players[attacker].target = kNobody;
}

void knock_back(Arena& arena, int victim, const Blow& blow) {
    Arena::Player& player = arena.players[victim];
    player.on_ground = false;
    // Speed is capped at 5 and the rest becomes flying time. Strength 9 at scale 1 gives speed
    // 3.14 and no `fly`; strength 18 at scale 2 reaches 7.36, so speed 5 and 14 frames of `fly`.
    const float reach = (0.06f * blow.strength + 2.6f) * blow.scale;
    const float speed = std::min(reach, 5.0f);
    player.vx = blow.dir * speed;
    player.vy = -0.7f * speed - 1.2f;
    player.fly = std::max(0, static_cast<int>((reach - speed) * 6));
    player.hurt = static_cast<int>(2 * speed) + 16;
    // Blows below 10, such as a bare punch or an enemy's touch, don't damage the ride.
    if (blow.strength >= 10 && (player.ride == Arena::Ride::Bike || player.ride == Arena::Ride::Boat))
        arena.ride_knocked(victim, false);
}

void launch(Arena& arena, int attacker, int victim, float dir) {
    Arena::Player& player = arena.players[victim];
    // Any value above zero makes player_step hand the player to launched_step, which counts on
    // from here.
    player.launch_frames = 1;
    player.launcher = attacker;
    player.ride = Arena::Ride::OnFoot;
    player.ride_timer = 0;
    player.vx = kLaunchSpeed * dir;
    player.vy = -3;
    player.on_ground = false;
    // Everything the player was doing is ended, since act() won't run to finish it during the
    // flight.
    player.lift = 0;
    player.crouch = false;
    player.hang = false;
    player.jump = 0;
    player.fist_punch = 0;
    player.stun = 0;
    player.punch = 0;
    player.hurt = 2;
    player.facing = dir < 0 ? 1 : 0;  // towards where the blow came from
    forget_target(arena, attacker);
    arena.queue_sound(sound::kHit);
}

bool shielded(const Arena& arena, int attacker, int victim, const Blow& blow) {
    const Arena::Player& player = arena.players[victim];
    // A push is also refused while the victim still reels from a blow, but a harder blow isn't.
    return arena.teammates(attacker, victim) || player.safe > 0 || !is_target(player) || player.powder > 0 ||
           player.shield > 0 || player.launch_frames > 0 || (blow.push && player.hurt > 0) || arena.pause > 0;
}

int teams_with_lives(const Arena& arena) {
    std::array<bool, kPlayers> alive{};
    // Counts teams and not players, so two teammates alive make one.
    for (int i = 0; i < kPlayers; ++i)
        if (arena.players[i].present() && arena.players[i].lives > 0) alive[arena.team_of(i)] = true;
    return static_cast<int>(std::count(alive.begin(), alive.end(), true));
}

/// The height of an enemy's present frame, from the top of its picture to its feet.
int layout_height(const Arena& arena, const Arena::Enemy& enemy) {
    const u32 table = Arena::enemy_sprite_set(enemy);
    // At least 1, so that the modulo below never divides by zero.
    const int frames = std::max<int>(base::byte_at(arena.rom, table), 1);
    // The words follow the one count byte, two bytes each: frame 5 of a set of 2 is frame 1, read
    // at table + 3.
    const u32 layout = base::word_at(arena.rom, table + 1 + 2 * static_cast<u32>(enemy.anim_frame % frames));
    const int pieces = std::min<int>(base::byte_at(arena.rom, layout), rom_layout::sprite_set::kMostPieces);
    if (pieces == 0) return 0;
    // The lowest piece's bottom edge, which lies above the feet when every piece does.
    int height = std::numeric_limits<int>::min();
    for (int i = 0; i < pieces; ++i)
        height = std::max(height, static_cast<s8>(base::byte_at(arena.rom, layout + 2 + i)) + 8);
    return height;
}

int round_half_away(float value) { return static_cast<int>(std::round(value)); }

}  // namespace

void Arena::hit(int attacker, int victim, const Blow& blow) {
    if (shielded(*this, attacker, victim, blow)) return;
    Player& player = players[victim];
    // A blow from nobody leaves the last toucher in place, so whoever touched the player before
    // can still earn the knock-out.
    if (attacker >= 0) {
        player.last_toucher = attacker;
        player.touch_frame = frame;
    }
    // Neither a push nor a launch takes a life here; a launch does so through knock_out when the
    // flight ends.
    if (blow.push) {
        if (attacker >= 0 && attacker < kPlayers) ++stats[attacker].pit_pushes;
    } else if (!blow.launch) {
        // The last life goes straight to knock_out, which does its own counting, so it must not be
        // lowered here first.
        if (player.lives == 1) {
            knock_out(victim, attacker);
            return;
        }
        --player.lives;
        player.safe = kSafeFrames;
        forget_target(*this, attacker);
        queue_sound(sound::kHit);
    }
    if (blow.launch)
        launch(*this, attacker, victim, blow.dir);
    else
        knock_back(*this, victim, blow);
}

// Counts the loss, finds who earned it and starts the rise off the screen that player_step
// continues through `out`.
void Arena::knock_out(int victim, int attacker) {
    Player& player = players[victim];
    const bool lives_match = !timed();
    // In a timed match lives stay as they are and only the score changes.
    if (lives_match) --player.lives;
    queue_sound(sound::kHit);
    if (lives_match && player.lives <= 0) {
        queue_sound(sound::kLastLife);
        last_out_frame = frame;
        // The music is marked only if at least two teams still have lives, so not for the
        // knock-out that decides the match.
        if (teams_with_lives(*this) > 1 && music != 0) music_pending = true;
    }
    if (shake) shake_step = 0;

    // A fall without an attacker goes to the last player who touched the victim, if that was less
    // than kCreditFrames ago.
    if (attacker < 0 && player.last_toucher >= 0 && frame - player.touch_frame < kCreditFrames)
        attacker = player.last_toucher;
    // Falling alone, or through oneself or a teammate, costs the victim a point and gives nobody
    // one.
    if (attacker < 0 || attacker == victim || teammates(attacker, victim)) {
        --player.score;
        ++stats[victim].falls;
    } else {
        ++players[attacker].score;
        ++stats[attacker].kos;
    }

    player.last_toucher = kNobody;
    player.fist = 0;
    player.ride = Ride::OnFoot;
    player.bracelet = 0;
    player.out = 1;
    player.vx = player.vy = 0;
    // The rise starts inside these limits even if the body fell far outside: x of 488 becomes 280.
    // The body itself is parked at -100.
    player.out_x = std::clamp(player.x, -24.0f, 280.0f);
    player.out_fall = std::clamp(player.y, 24.0f, 184.0f);
    player.x = -100;
}

// Moves the player without asking for walls, so a launch passes through them.
void Arena::launched_step(int index) {
    Player& player = players[index];
    ++player.launch_frames;
    player.x += player.vx;
    player.y += player.vy;
    player.vy = std::min(player.vy + 0.045f, 3.0f);
    // Slows by a fortieth each frame but never below 3.4, reached from 9.5 after 41 frames, so the
    // flight always goes on towards the side.
    player.vx = std::max(std::abs(player.vx) * 0.975f, 3.4f) * (player.vx > 0 ? 1.0f : -1.0f);
    if (player.y < 26) {
        player.y = 26;
        player.vy = std::max(player.vy, 0.0f);
    }
    player.hurt = 2;
    if (kLaunchTrace.present())
        base::trace("launch f%d P%d x %.1f y %.1f vx %.2f vy %.2f\n", frame, index + 1, player.x, player.y, player.vx,
                    player.vy);

    const bool ended = player.x < -232 || player.x > 488 || player.y > 236 || player.launch_frames > 300;
    if (!ended) return;
    // During a pause the player waits beyond the edge. launch_frames stays set, so this test runs
    // again each frame until the knock-out can happen.
    if (pause > 0) {
        player.vx = player.vy = 0;
        return;
    }
    const int launcher = player.launcher;
    player.launch_frames = 0;
    player.launcher = kNobody;
    if (player.out == 0 && player.lives > 0) knock_out(index, launcher);
}

void Arena::ride_knocked(int index, bool bounce) {
    Player& player = players[index];
    if (player.on_foot()) return;
    // For a while after a knock the ride takes no further damage; a wall still turns it back at
    // half speed.
    if (player.ride_knock > 0) {
        if (bounce) player.vx *= -0.5f;
        return;
    }
    if (--player.ride_hits <= 0) {
        ride_wrecked(index);
        return;
    }
    player.ride_knock = 40;
    // A blow that isn't a bounce presses the ride down. A bounce sends it back with at least speed
    // 1: 2 becomes -2.2.
    if (!bounce)
        player.vy = std::max(player.vy, 1.0f);
    else if (player.vx > 0)
        player.vx = -0.6f * player.vx - 1;
    else if (player.vx < 0)
        player.vx = -0.6f * player.vx + 1;
    queue_sound(sound::kHit);
}

void Arena::ride_wrecked(int index) {
    Player& player = players[index];
    // The ride is destroyed and leaves no item behind, unlike one the player gets off by choice.
    player.ride = Ride::OnFoot;
    player.ride_timer = 0;
    player.lift = 0;
    player.vy = -2.5f;
    player.vx *= -0.3f;
    queue_sound(sound::kHit);
    add_puffs(player.x, player.y);
}

void Arena::add_puffs(float x, float y) {
    for (int i = 0; i < 4; ++i) {
        Item puff;
        puff.kind = ItemKind::Debris;
        puff.x = x - 4 + static_cast<float>(8 * (i % 2));
        // NOLINTNEXTLINE(bugprone-integer-division): two puffs a row
        puff.y = y - 12 + static_cast<float>(8 * (i / 2));
        puff.vx = i % 2 ? 1.2f : -1.2f;
        puff.vy = i < 2 ? -3.2f : -2.0f;
        puff.timer = 40;
        puff.owner = debris_picture(Rubble::Rock);
        items.push_back(puff);
    }
}

void Arena::enemy_defeated(Enemy& enemy) {
    // The enemy stays in `enemies` and is only marked, so this may be called while looping over
    // them. step_enemies counts the mark down.
    enemy.dead = kEnemyAway;
    queue_sound(sound::kHit);
    if (arena_puff_old()) {
        add_puffs(enemy.x, enemy.y);
        return;
    }
    enemy.defeat_frame = frame;
    enemy.defeat_x = round_half_away(enemy.x) - 8;
    // Stores the top left corner of the defeat picture: feet at 120.4 with a height of 16 give
    // 104. Being fixed here, it stays put when the enemy returns elsewhere.
    enemy.defeat_y = round_half_away(enemy.y) - layout_height(*this, enemy);
}

}  // namespace game
