// Items that lie in the arena until a player walks over them, and the round's item timer.
#pragma once

#include "arena/arena.h"

namespace game {

inline constexpr int kBoxItemFrames = 480;
inline constexpr int kTestItemFrames = 900;
inline constexpr int kRideFrames = 720;
inline constexpr int kRideKnocks = 3;

}  // namespace game
