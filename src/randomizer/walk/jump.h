// The hero's jump, as cell tests: a rise, a level flight and a descent stand in for the parabola.
#pragma once

#include "randomizer/walk/cells.h"

namespace stagegen {

constexpr int kHighestJump = 4;  ///< Rows, after a run-up; one fewer without.
constexpr int kLongestJump = 9;  ///< Columns, when dropping; 7 on the level.

/// From standing on one cell to standing on another.
bool jump_possible(const Terrain& terrain, Cell from, Cell to);

}  // namespace stagegen
