// The grid route probe: a breadth-first search over floor cells by walks, jumps and drops, for the next waypoint.
#include "arena/cpu/route_probe.h"

#include <algorithm>

#include "arena/cpu/inner.h"

namespace game {
namespace {

/// The probe's search tables, kept so that a probe allocates nothing. One for the process: the arena runs on the main
/// thread alone.
struct RouteTables {
    std::array<int, kCells> parent{};
    std::array<int, kCells> queue{};
    std::array<u8, kCells> kind{};
    // What the grids give, worked out again when they change.
    Arena::Grid solid, hazard;
    bool ready = false;
    std::array<bool, kCells> floor{};
    std::array<int, kCells> solid_above{};  ///< solid cells in the column from row 0 to this row, inclusive
};

RouteTables route_tables;

enum Move : u8 { kWalk = 0, kJump = 1, kDrop = 2 };

constexpr int kFarthestAcross = 8;
constexpr int kHighestClimb = 5;
constexpr int kWidestClimb = 6;
constexpr int kWidestDrop = 2;

/// Works out the floor cells and the column counts again when the grids changed.
void refresh(RouteTables& tables, const Arena& arena) {
    if (tables.ready && tables.solid == arena.solid && tables.hazard == arena.hazard) return;
    tables.solid = arena.solid;
    tables.hazard = arena.hazard;
    tables.ready = true;
    for (int column = 0; column < kColumns; ++column) {
        int count = 0;
        for (int row = 0; row < kRows; ++row) {
            count += arena.solid.get(row, column);
            tables.solid_above[static_cast<std::size_t>(cell_index(row, column))] = count;
            tables.floor[static_cast<std::size_t>(cell_index(row, column))] =
                row >= 1 && arena.solid.get(row, column) && !arena.hazard.get(row - 1, column) &&
                !arena.solid.get(row - 1, column) && !arena.solid.get(row - 2, column) &&
                !arena.solid.get(row - 3, column);
        }
    }
}

/// Whether the column holds anything solid from row `top` to row `bottom`; rows outside the grid are free.
bool solid_between(const RouteTables& tables, int column, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, kRows - 1);
    if (top > bottom) return false;
    const int below = tables.solid_above[static_cast<std::size_t>(cell_index(bottom, column))];
    const int above = top > 0 ? tables.solid_above[static_cast<std::size_t>(cell_index(top - 1, column))] : 0;
    return below > above;
}

int floor_cell(const RouteTables& tables, float x, float y) {
    const int first_row = std::clamp(row_of(y + 2), 0, kRows - 1);
    for (const float offset : {0.0f, -4.0f, 4.0f, -6.0f, 6.0f}) {
        const int column = std::clamp(column_of(x + offset), 0, kColumns - 1);
        for (int row = first_row; row <= std::min(first_row + 4, kRows - 1); ++row)
            if (tables.floor[static_cast<std::size_t>(cell_index(row, column))]) return cell_index(row, column);
    }
    return -1;
}

/// How a move from a floor cell at (`row`, `column`) to one at (`to_row`, `column` + `across`) is made; false when it
/// cannot be: a jump sideways at the same height, a climb of up to 5 rows and 6 columns with headroom above the
/// start, or a fall, which is a drop within 2 columns and a jump beyond.
bool move_between(const RouteTables& tables, int row, int column, int to_row, int across, u8& kind) {
    if (to_row == row) {
        kind = kJump;
        return std::abs(across) >= 2;
    }
    if (to_row < row) {
        kind = kJump;
        return std::abs(across) <= kWidestClimb && !solid_between(tables, column, to_row - 3, row - 1);
    }
    kind = std::abs(across) <= kWidestDrop ? kDrop : kJump;
    return across != 0 && !solid_between(tables, column + across, std::max(row - 3, 0), to_row - 1);
}

/// The breadth-first search from `start` over floor cells, walking to the cells beside and jumping or falling up to
/// 8 columns across, until it comes to `goal`; false when it never does.
bool search_route(RouteTables& tables, int start, int goal) {
    tables.parent.fill(-1);
    tables.parent[static_cast<std::size_t>(start)] = start;
    int head = 0, tail = 0;
    tables.queue[static_cast<std::size_t>(tail++)] = start;
    const auto offer = [&](int from, int row, int column, u8 kind) {
        const int cell = cell_index(row, column);
        if (!tables.floor[static_cast<std::size_t>(cell)] || tables.parent[static_cast<std::size_t>(cell)] >= 0)
            return false;
        tables.parent[static_cast<std::size_t>(cell)] = from;
        tables.kind[static_cast<std::size_t>(cell)] = kind;
        tables.queue[static_cast<std::size_t>(tail++)] = cell;
        return cell == goal;
    };
    while (head < tail) {
        const int cell = tables.queue[static_cast<std::size_t>(head++)];
        const int row = cell / kColumns, column = cell % kColumns;
        if (column > 0 && offer(cell, row, column - 1, kWalk)) return true;
        if (column + 1 < kColumns && offer(cell, row, column + 1, kWalk)) return true;
        for (int across = -kFarthestAcross; across <= kFarthestAcross; ++across) {
            const int to_column = column + across;
            if (to_column < 0 || to_column >= kColumns) continue;
            for (int to_row = std::max(row - kHighestClimb, 1); to_row < kRows; ++to_row) {
                u8 kind;
                if (move_between(tables, row, column, to_row, across, kind) && offer(cell, to_row, to_column, kind))
                    return true;
            }
        }
    }
    return false;
}

/// The waypoint: the cell after the start on the route back from the goal, or the one after that when the first is
/// only a step beside the start.
Waypoint read_route(const RouteTables& tables, int start, int goal) {
    int first = goal, second = -1;
    while (tables.parent[static_cast<std::size_t>(first)] != start) {
        second = first;
        first = tables.parent[static_cast<std::size_t>(first)];
    }
    int waypoint = first;
    if (tables.kind[static_cast<std::size_t>(first)] == kWalk && first / kColumns == start / kColumns &&
        std::abs(first % kColumns - start % kColumns) <= 1 && second >= 0)
        waypoint = second;
    return {cell_middle(waypoint % kColumns), row_top(waypoint / kColumns),
            tables.kind[static_cast<std::size_t>(waypoint)] == kJump};
}

}  // namespace

bool Arena::route_step(float from_x, float from_y, float to_x, float to_y, Waypoint& out) {
    RouteTables& tables = route_tables;
    refresh(tables, *this);
    const int start = floor_cell(tables, from_x, from_y);
    const int goal = floor_cell(tables, to_x, to_y);
    if (start < 0 || goal < 0 || start == goal || !search_route(tables, start, goal)) return false;
    out = read_route(tables, start, goal);
    return true;
}

}  // namespace game
