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

/// A run of floor cells on one row.
struct Stretch {
    int row = 0;  ///< of the solid cells; feet rest at row * 8
    int first = 0, last = 0;
    float left = 0, right = 0;  ///< pixel edges
    std::vector<int> out, in;   ///< link indices
};

/// A jump or a drop that the physics was seen to make from one stretch to another.
struct Link {
    int from = 0, to = 0;
    float take_off = 0, landing = 0;
    int dir = 1;     ///< walked or jumped: -1 left, 1 right
    int speed = 0;   ///< pixels a frame at the start, in `dir`
    int hold = 0;    ///< frames that jump is held from the take-off on
    int steer = 0;   ///< held once in the air: `dir`, 0 or -`dir`
    int frames = 0;  ///< in the air
    bool drop = false;
};

struct Nav {
    std::vector<Stretch> stretches;
    std::vector<Link> links;
    std::vector<s16> cells;  ///< the stretch owning each floor cell, -1 elsewhere; empty before the first build
    Grid solid;              ///< as it was built on
};

struct DigEdge {
    int to = 0;
    float cost = 0;  ///< frames, with 60 for each block
    int blocks = 0;
    int dir = 1;
    std::array<int, 3> block{};
};

/// A move into a node: the node it leaves and its index in that node's moves.
struct DigArrival {
    int from = 0, edge = 0;
};

/// Where a block can be punched from.
struct PunchPlace {
    int node = 0;
    int dir = 1;           ///< to face and punch
    int row = 0, col = 0;  ///< the cell hit
    int needs = 0;
    std::array<int, 3> need{};  ///< other blocks to break first
};

struct DigSearch {
    float x = 0, y = 0;  ///< the box's middle
    int side = 1;
    std::vector<int> goals;
    std::vector<std::vector<int>> goal_blocks;
    std::vector<float> dist;  ///< frames from each node to a goal
    std::vector<int> pred;    ///< the first move of that way, -1 at goals and unreached nodes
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

/// One computer player's way into a shut-in box.
struct DigPlan {
    int frame = -1000;  ///< of the last planning
    int check = -1;     ///< the box checks counted then
    bool active = false;
    float stand_x = 0, stand_y = 0;
    float box_x = 0, box_y = 0;
    float extra = 0;  ///< the price of the blocks beyond the first
    int side = 0;     ///< of the next block to stand on: -1 left, punching right
    int to_go = 0;
    int broken = 0;  ///< blocks broken near the box by this player
    int next_row = -1, next_col = -1;
    int frames = 0;  ///< spent on the next block
    int budget = 0;
    std::vector<BoxPlace> dig_boxes, shut_boxes;
    std::vector<BoxSide> open_sides;
    float given_up_x = 0, given_up_y = 0;
    float last_box_x = kNoPlace, last_box_y = 0;
    int cooldown = 0;
};

}  // namespace game
