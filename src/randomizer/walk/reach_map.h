// The generators' quick, coarse test of whether a walker two cells tall can get around a grid.
// It shares nothing with the movement simulation, and is more cautious about jumps.
#pragma once

#include <span>
#include <vector>

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"

namespace stagegen {

/// The lists are in scan order and leave out rows 0 to 3.
struct ReachMap {
    std::vector<Cell> crawl_cells;      ///< Floors with only one open cell above them.
    std::vector<Cell> unreached_cells;  ///< Standing places that the start does not lead to.
    std::vector<Cell> trap_cells;       ///< Standing places that it leads to but that do not lead back.
    int low_roof_count = 0;             ///< Floors with only two open cells above them.
    int fix_count = 0;                  ///< Left 0 here: the arena's flow fix notes how many cells it cleared.
    Mask reached;
};

/// Starts on the lowest standing place nearest the middle.
constexpr int kAnyStart = -1;

/// `start` is a cell index. One that is no standing place reaches only itself.
ReachMap reach_map(const Mask& solid, const Mask& hazard, int start);

struct Edge {
    int from = 0;
    int to = 0;
};

/// One flag for each node: whether `start` leads to it or, when `reversed`, it leads to `start`.
Bytes graph_reach(int node_count, std::span<const Edge> edges, int start, bool reversed);

/// Whether a room of one screen can be crossed on foot both ways. Breakable blocks count as open.
bool room_crossable(const BlockGrid& room, const BlockTable& table);

}  // namespace stagegen
