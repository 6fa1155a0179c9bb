/*
 * Builds a graph of standing places on a solid/open grid and floods it from a start, once along
 * the edges and once against them. Comparing the two floods sorts the places into those with a way
 * there and back, traps that can be entered but not left, and places that are never reached. Edges
 * come from a few rectangle tests between pairs of nearby places, with no step-by-step motion.
 * room_crossable uses the same flood to try a room from either side.
 */
#include "randomizer/walk/reach_map.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace stagegen {
namespace {

constexpr int kFirstCountedRow = 4;
constexpr int kLongestHop = 5;
constexpr int kLongestClimb = 4;  ///< Columns.
constexpr int kHighestClimb = 3;

bool is_open(const Mask& solid, Area area) {
    return !any_cell(area, [&](int row, int column) { return solid.get(row, column) != 0; });
}

// Both cells must be standing places, as their own headroom is taken for granted here. For
// neighbouring columns the range in between is empty, so just the tests on the end columns count.
bool leads_to(const Mask& solid, Cell from, Cell to) {
    const auto open_between = [&](int top, int bottom) {
        return is_open(
            solid, spanning(top, bottom, std::min(from.column, to.column) + 1, std::max(from.column, to.column) - 1));
    };
    const auto open_in = [&](int column, int top, int bottom) {
        return is_open(solid, spanning(top, bottom, column, column));
    };
    // A climb needs room above his head to rise in, then a clear way at the height of the target.
    // From row 10 to row 8, rows 6 and 7 must be open in his own column and in those between.
    if (to.row < from.row) {
        return std::abs(to.column - from.column) <= kLongestClimb && open_between(to.row - 2, to.row - 1) &&
               open_in(from.column, to.row - 2, from.row - 3);
    }
    const bool walks = open_between(from.row - 2, from.row - 1);
    // A hop clears an obstacle one block high: the row just above the floor may be solid, but the
    // three rows above that must be open, as must two more rows over his head.
    const auto hops = [&] {
        return open_in(from.column, from.row - 4, from.row - 3) && open_between(from.row - 4, from.row - 2);
    };
    // After crossing he falls down the target's column, however deep it is. The ground in between
    // is not looked at, so gaps count as crossed.
    return (walks || hops()) && open_in(to.column, from.row - 1, to.row - 1);
}

std::vector<Edge> find_edges(const Mask& solid, const Mask& standing) {
    // Grouping the places by column keeps the pairing below to columns within a hop.
    std::vector<std::vector<int>> rows_of(standing.columns);
    for_each_cell(standing.whole(), [&](int row, int column) {
        if (standing.get(row, column)) rows_of[column].push_back(row);
    });
    std::vector<Edge> edges;
    for_each_cell(standing.whole(), [&](int row, int column) {
        if (!standing.get(row, column)) return;
        const int last = std::min(column + kLongestHop, standing.columns - 1);
        for (int to_column = std::max(column - kLongestHop, 0); to_column <= last; ++to_column) {
            for (const int to_row : rows_of[to_column]) {
                if (to_column == column || to_row < row - kHighestClimb) continue;
                if (!leads_to(solid, {row, column}, {to_row, to_column})) continue;
                edges.push_back({standing.index(row, column), standing.index(to_row, to_column)});
            }
        }
    });
    return edges;
}

// Height comes before closeness: a place at the edge of the bottom row beats one in the middle of
// the row above. Within a row the search spreads outwards, left before right. The -1 for an empty
// grid makes graph_reach reach nothing.
int lowest_central_place(const Mask& standing) {
    const int middle = standing.columns / 2;
    for (int row = standing.rows - 1; row >= 0; --row) {
        for (int distance = 0; distance <= middle; ++distance) {
            for (const int column : {middle - distance, middle + distance}) {
                if (standing.get(row, column)) return standing.index(row, column);
            }
        }
    }
    return -1;
}

}  // namespace

std::vector<s32> graph_reach(int node_count, std::span<const Edge> edges, int start, bool reversed) {
    std::vector<s32> reached(node_count);
    // Edge ends get no such check and must lie within the node range.
    if (start < 0 || start >= node_count) return reached;

    // The neighbours of node n are neighbours[first[n]] up to neighbours[first[n + 1]].
    std::vector<int> first(node_count + 1);
    for (const Edge& edge : edges) ++first[reversed ? edge.to : edge.from];
    // After the sums, first[n] is the end of node n's group, and filling from the back moves it to
    // the start. Edges 0-1, 0-2 and 2-1 on three nodes give counts 2, 0, 1, 0, then sums 2, 2, 3,
    // 3, then starts 0, 2, 2, 3.
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<int> neighbours(edges.size());
    for (const Edge& edge : edges) neighbours[--first[reversed ? edge.to : edge.from]] = reversed ? edge.from : edge.to;

    std::vector<int> queue{start};
    reached[start] = 1;
    // The queue grows while it is read, so it is walked by index; an iterator could be left
    // dangling.
    for (std::size_t next = 0; next < queue.size(); ++next) {
        for (int i = first[queue[next]]; i < first[queue[next] + 1]; ++i) {
            if (reached[neighbours[i]]) continue;
            reached[neighbours[i]] = 1;
            queue.push_back(neighbours[i]);
        }
    }
    return reached;
}

ReachMap reach_map(const Mask& solid, const Mask& hazard, int start) {
    ReachMap map;
    Mask standing(solid.rows, solid.columns);
    for_each_cell(spanning(2, solid.rows - 1, 0, solid.columns - 1), [&](int row, int column) {
        if (!solid.get(row, column) || hazard.get(row, column) || solid.get(row - 1, column)) return;
        const bool crawl = solid.get(row - 2, column);
        // Set before the row check, because places on the top rows still carry routes even though
        // they are not counted. Crawl spaces are no standing places, so no route uses them.
        standing.set(row, column, !crawl);
        if (row < kFirstCountedRow) return;
        if (crawl) map.crawl_cells.push_back(solid.index(row, column));
        if (!crawl && solid.get(row - 3, column)) ++map.low_roof_count;
    });

    const std::vector<Edge> edges = find_edges(solid, standing);
    const int nodes = solid.rows * solid.columns;
    if (start < 0) start = lowest_central_place(standing);
    map.reached = graph_reach(nodes, edges, start, false);
    const std::vector<s32> leads_back = graph_reach(nodes, edges, start, true);

    for (int index = kFirstCountedRow * solid.columns; index < nodes; ++index) {
        if (!standing.cells[index] || (map.reached[index] && leads_back[index])) continue;
        (map.reached[index] ? map.trap_cells : map.unreached_cells).push_back(index);
    }
    map.crawl_count = static_cast<s32>(map.crawl_cells.size());
    map.unreached_count = static_cast<s32>(map.unreached_cells.size());
    map.trap_count = static_cast<s32>(map.trap_cells.size());
    return map;
}

Mask reached_cells(const ReachMap& map, const Mask& grid) {
    Mask reached(grid.rows, grid.columns);
    // Writes one cell for each flag without resizing, so `grid` must have the shape of the mask
    // that the map was made from.
    std::ranges::transform(map.reached, reached.cells.begin(), [](s32 flag) { return static_cast<u8>(flag != 0); });
    return reached;
}

bool room_crossable(const BlockGrid& room, const BlockTable& table) {
    const Mask solid = mask_of(room, [&](int block) { return table.blocking(block); });
    const Mask hazard = mask_of(room, [&](int block) { return table.hazard(block); });
    const auto crosses = [&](int from_column, int to_columns) {
        const Mask reached = reached_cells(reach_map(solid, hazard, room.index(kBottomRow, from_column)), solid);
        return any_cell({1, to_columns, kRows - 1, 2}, [&](int row, int column) { return reached.get(row, column); });
    };
    // Both ways are tried because drops may be one-way. On a 16-column screen these go from column
    // 1 to 13 or 14, and from 14 to 1 or 2. A start that is no standing place fails.
    return crosses(1, kScreenColumns - 3) && crosses(kScreenColumns - 2, 1);
}

}  // namespace stagegen
