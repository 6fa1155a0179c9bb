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

inline constexpr int kCreditFrames = 240;

inline constexpr int kEnemyAway = 600;

/// A player that rules may touch.
inline bool is_target(const Arena::Player& player) { return player.in_play(); }

}  // namespace game
