// Blows, knock-outs and what rides and enemies take. Every rule that hurts a player comes through here.
#pragma once

#include "arena/arena.h"

namespace game {

/// One blow. `dir` is +1 or -1, the way the victim is driven.
struct Blow {
    float strength = 9;
    float dir = 1;
    bool push = false;  ///< costs no life, and passes over a hurt victim
    float scale = 1;    ///< of the knock-back
    bool launch = false;
};

/// `attacker` is a player's index or `kNobody` (an enemy, the lightning). Does nothing to a teammate, a protected or
/// launched player, one out of play, or while the pause after a round runs.
void hit(Arena& arena, int attacker, int victim, const Blow& blow);

/// The victim leaves the field. With no attacker named, a touch within `kCreditFrames` takes the credit.
void knock_out(Arena& arena, int victim, int attacker);
inline constexpr int kCreditFrames = 240;

/// One frame of the flight after a big fist, in place of the normal movement.
void launched_step(Arena& arena, int index);

/// A knock to the player's ride; `bounce` for one that ran into a wall.
void ride_knocked(Arena& arena, int index, bool bounce);
/// The ride breaks under the player, in a burst of four puffs.
void ride_wrecked(Arena& arena, int index);

/// Punched, shot or run down: it is away for `kEnemyAway` frames.
void enemy_defeated(Arena& arena, Enemy& enemy);
inline constexpr int kEnemyAway = 600;

/// A player that rules may touch.
inline bool is_target(const Player& player) { return player.in_play(); }

/// Four puffs around (x, y - 8), as a broken ride and the older enemy defeat leave.
void add_puffs(Arena& arena, float x, float y);

}  // namespace game
