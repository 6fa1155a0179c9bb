// The dig map: where a player can stand, the moves between those places that may need blocks broken, and where each
// block can be punched from.
#pragma once

#include <span>

#include "arena/arena.h"

namespace game {

/// The node that a player standing here occupies, or -1.
int dig_node_at(const DigMap& map, float x, float y);

/// Marks in `reached` every node reachable from `starts`, through moves that need no block or only blocks in `broken`.
void dig_reach(const DigMap& map, std::span<const int> starts, const std::vector<int>* broken, std::vector<u8>& reached,
               std::vector<int>& stack);

/// Follows a search's cheapest way from `start`, collecting its blocks and, when asked, the floor cells passed after
/// the first block. Returns the node where it stopped.
int dig_route(const DigMap& map, const DigSearch& search, int start, std::vector<int>& blocks, std::vector<int>* cells);

/// Whether a goal of the search needs no block and is reached.
bool dig_open(const DigSearch& search, const std::vector<u8>& reached);

}  // namespace game
