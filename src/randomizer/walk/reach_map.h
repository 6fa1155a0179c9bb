// The generators' quick, coarse test of whether a walker two cells tall can get around a grid.
// It shares nothing with the movement simulation, and is more cautious about jumps.
#pragma once

#include <span>
#include <vector>

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"

namespace stagegen {

/// The counts and lists leave out rows 0 to 3; the lists hold cell indexes (row × columns + column), in scan order.
struct ReachMap {
    s32 crawl_count = 0;               ///< Floors with only one open cell above them.
    s32 low_roof_count = 0;            ///< Floors with only two open cells above them.
    s32 unreached_count = 0;           ///< Standing places that the start does not lead to.
    s32 trap_count = 0;                ///< Standing places that it leads to but that do not lead back.
    s32 fix_count = 0;                 ///< Left 0 here: the arena's flow fix notes how many cells it cleared.
    std::vector<s32> crawl_cells;      ///< The cells of `crawl_count`.
    std::vector<s32> unreached_cells;  ///< The cells of `unreached_count`.
    std::vector<s32> trap_cells;       ///< The cells of `trap_count`.
    std::vector<s32> reached;          ///< One flag for each cell: 1 where the start leads.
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
std::vector<s32> graph_reach(int node_count, std::span<const Edge> edges, int start, bool reversed);

/// The map's reached flags laid out as the grid that it was made from.
Mask reached_cells(const ReachMap& map, const Mask& grid);

/// Whether a room of one screen can be crossed on foot both ways. Breakable blocks count as open.
bool room_crossable(const BlockGrid& room, const BlockTable& table);

}  // namespace stagegen
