// One player's turn in the frame: its pad, its actions and movement, its timers, and what it meets.
#pragma once

#include "arena/arena.h"

namespace game {

/// `seat_pad` is the seat's byte in the console's layout.
void player_step(Arena& arena, tss::Machine& machine, int index, u8 seat_pad);

/// The computer player's pad on its way from its thinking to its actions: the turn limit and filter, the easy
/// player's handicaps and the held jump.
u8 computer_pad(Arena& arena, int index, u8 pad, u8 facing_before);

/// After the guard changed the left or right bits, the turn filter follows at once.
void follow_guard(Player& body, u8 before, u8 after);

}  // namespace game
