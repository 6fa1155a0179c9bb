/*
 * Finds the standing spots that can be reached by hops, without simulating movement. Starting from
 * the seed columns, it spreads from spot to spot, accepting a hop if the blocks along its path are
 * open.
 */
#include "randomizer/walk/hops.h"

#include <algorithm>
#include <cstdlib>

#include "randomizer/level/probes.h"

namespace stagegen {
namespace {

constexpr int kLongestHop = 5;
constexpr int kLongestClimb = 4;  ///< Columns.
constexpr int kHighestClimb = 3;

bool can_hop(const Mask& blocking, Cell from, Cell to) {
    const auto open = [&](Area area) {
        return !any_cell(area, [&](int row, int column) { return blocking.get(row, column) != 0; });
    };
    const int left = std::min(from.column, to.column) + 1;
    const int right = std::max(from.column, to.column) - 1;
    // Level or downward: only the two rows above the starting spot must be open between the
    // columns. For neighbouring columns that span is empty, so the hop passes.
    if (to.row >= from.row) return open(spanning(from.row - 2, from.row - 1, left, right));
    // Climbing from row 10, column 3 to row 8, column 5 needs rows 4 and 5 open in column 4, and
    // rows 6 and 7 open in column 3.
    return std::abs(to.column - from.column) <= kLongestClimb && open(spanning(to.row - 4, to.row - 3, left, right)) &&
           open(spanning(to.row - 2, from.row - 3, from.column, from.column));
}

}  // namespace

std::vector<Cell> hop_reach(const BlockGrid& grid, const BlockTable& table, std::span<const int> seed_columns) {
    const Mask blocking = mask_of(grid, [&](int block) { return table.blocking(block); });
    Mask unreached(grid.rows, grid.columns);
    for_each_cell(grid.whole(), [&](int row, int x) { unreached.set(row, x, standing_spot(grid, table, row, x)); });

    std::vector<Cell> reached;
    const auto reach_in = [&](int column, int first_row, auto is_open) {
        for (int row = first_row; row < grid.rows; ++row) {
            if (!unreached.get(row, column) || !is_open(Cell{row, column})) continue;
            // Cleared once found, so no spot is listed twice and the search ends.
            unreached.set(row, column, 0);
            reached.push_back({row, column});
        }
    };
    for (const int column : seed_columns) reach_in(column, 0, [](Cell) { return true; });
    // `reached` is also the queue and grows during the loop, hence the index and the copied
    // `from`.
    for (std::size_t next = 0; next < reached.size(); ++next) {
        const Cell from = reached[next];
        for (int column = from.column - kLongestHop; column <= from.column + kLongestHop; ++column) {
            if (column == from.column) continue;
            // Rows run from three above down to the bottom of the grid: climbs are limited, drops
            // are not.
            reach_in(column, from.row - kHighestClimb, [&](Cell to) { return can_hop(blocking, from, to); });
        }
    }
    return reached;
}

}  // namespace stagegen
