// The level's machinery: the trapdoor, crushers, the shower, the storm and the enemies.
#pragma once

#include "arena/arena.h"

namespace game {

inline constexpr int kTrapOpenFrames = 240;

}  // namespace game
