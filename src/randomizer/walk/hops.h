// The stage builder's rough model of the hero, who hops from one standing spot to another. It is much cheaper than the
// movement simulation, and takes every breakable block as open.
#pragma once

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"

namespace stagegen {

/// The standing spots of the `seed_columns` and all that they lead to, in the order reached.
std::vector<Cell> hop_reach(const BlockGrid& grid, const BlockTable& table, std::span<const int> seed_columns);

}  // namespace stagegen
