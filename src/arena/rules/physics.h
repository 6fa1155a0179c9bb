// How a fighter moves. Real players and the computer's look-ahead share it: while the arena is `simulating` a move
// touches nothing but the copy's body. Everything is single precision, so that a prediction comes true to the bit.
#pragma once

#include "arena/arena.h"

namespace game {

/// One frame of being hurt, which takes the place of steering: the knock-back slows. False when the body is not hurt.
bool knock_back(Arena::Player& body);

inline constexpr int kEntryDelay = 50;
inline constexpr int kEntrySafeFrames = 120;

/// `speed` brought towards 0 by `amount`, and not past it.
inline float slowed(float speed, float amount) {
    return speed > 0 ? speed - std::min(speed, amount) : speed + std::min(-speed, amount);
}

}  // namespace game
