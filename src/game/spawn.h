// The "spawn" patch. The game loads a screen's entities as its first column scrolls in, which a wide view would show
// as creatures coming out of nowhere. So they are placed as they come into the wide view instead.
//
// Those of the general slots are only stand-ins: when the game's own load is due they are lifted out, and each is
// replaced by the record that the game makes. Play is therefore the same at every width, but for the angle
// that a circling flame has reached.
#pragma once

#include "core/machine.h"
#include "game/hook_state.h"

namespace game {

/// How far beyond the console's picture entities should exist for a view this wide; 0 for one that adds nothing.
int spawn_reach(int view_width);

/// Before the game's loader, every frame.
void spawn_early(SpawnState& spawn, tss::Machine& machine, int reach);

/// After the game's loader, every frame.
void spawn_boundary(SpawnState& spawn, tss::Machine& machine);

/// For when the game has thrown its entities away.
inline void spawn_reset(SpawnState& spawn) { spawn = {}; }

}  // namespace game
