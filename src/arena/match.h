// When a round ends and who won it, the pause after it, and the match-over screen.
#pragma once

#include <string>

#include "arena/arena.h"

namespace game {

inline constexpr int kRoundPause = 240;
inline constexpr int kMatchPause = 120;  ///< after the round that won the match
inline constexpr int kWarningFrames = 720;
inline constexpr int kOverRestartFrame = 780;  ///< a screen without people starts a new match after it

}  // namespace game
