// Where players come in: standing places on the level, thinned to those that are safe and well connected.
#pragma once

#include <vector>

#include "arena/arena.h"

namespace game {

/// Marks, in `marks`, every node that `edges` lead to from `start`, and `start` itself.
void flood_fill(int start, const std::vector<std::vector<int>>& edges, std::vector<u8>& marks);

}  // namespace game
