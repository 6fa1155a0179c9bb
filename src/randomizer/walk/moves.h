// What the hero can do from one standing cell.
#pragma once

#include "randomizer/walk/cells.h"

namespace stagegen {

/// Appends the cells that he gets to in one jump, step, drop or climb. A cell may be appended twice.
void append_moves(const Terrain& terrain, Cell from, std::vector<Cell>& moves);

/// Breaks the breakable blocks that he can punch from the cell, then those he can punch from one step beside it,
/// jumping as high as the roof allows, and returns them.
std::vector<Cell> break_in_reach(Terrain& terrain, Cell from);

/// Whether the next column in `direction` is a step up or a bottomless pit that no run-up gets him over.
bool is_low_step(const Terrain& terrain, Cell from, int direction);

}  // namespace stagegen
