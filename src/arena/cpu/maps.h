// The computer players' pictures of the level: the navigation graph, flown with the physics, and the dig map, which
// knows what can be punched away.
#pragma once

#include <array>
#include <vector>

#include "arena/field.h"

namespace game {

inline constexpr int kCells = kRows * kColumns;
inline constexpr int kBlockIds = 768;     ///< (row / 2) * 64 + column / 2 of a 16 x 16 block
inline constexpr float kFar = 1e9f;       ///< a cost that stands for "no way"
inline constexpr float kWayBelow = 1e8f;  ///< costs below this have a way
/// An x that stands for no place; anything above `kNoPlace + 1` is a place.
inline constexpr float kNoPlace = -1000;

constexpr int cell_index(int row, int column) { return row * kColumns + column; }
constexpr int block_id(int row, int column) { return row / 2 * 64 + column / 2; }
/// The middle of a floor cell's top edge, where a player stands on it.
constexpr float cell_middle(int column) { return static_cast<float>(column * kCellSize - 252); }

/// A move into a node: the node it leaves and its index in that node's moves.
struct DigArrival {
    int from = 0, edge = 0;
};

enum class DigCell : u8 { Wall, Open, Breakable };

/// A box as the box check reported it: 0 open, a number of blocks to dig, or -1 for no way.
struct BoxReport {
    float x = 0, y = 0;
    int result = 0;
};

struct BoxPlace {
    float x = 0, y = 0;
};

struct BoxSide {
    float x = 0, y = 0;
    int side = 1;
};

}  // namespace game
