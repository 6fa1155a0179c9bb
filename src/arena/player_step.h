// One player's turn in the frame: its pad, its actions and movement, its timers, and what it meets.
#pragma once

#include "arena/arena.h"

namespace game {

/// After the guard changed the left or right bits, the turn filter follows at once.
void follow_guard(Arena::Player& body, u8 before, u8 after);

}  // namespace game
