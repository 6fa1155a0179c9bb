// The grid route probe: a breadth-first search over floor cells by walks, jumps and drops, for the next waypoint.
#include "arena/cpu/route_probe.h"

#include <algorithm>

#include "arena/cpu/inner.h"

namespace arena::cpu {
namespace {

enum Move : u8 { kWalk = 0, kJump = 1, kDrop = 2 };

/// Works out the floor cells and the column counts again when the grids changed.
void refresh(RouteTables& t, const Field& field) {
    if (t.ready && t.solid == field.solid && t.hazard == field.hazard) return;
    t.solid = field.solid;
    t.hazard = field.hazard;
    t.ready = true;
    for (int column = 0; column < kColumns; ++column) {
        int count = 0;
        for (int row = 0; row < kRows; ++row) {
            count += field.solid.get(row, column);
            t.solid_above[static_cast<std::size_t>(cell_index(row, column))] = count;
            t.floor[static_cast<std::size_t>(cell_index(row, column))] =
                row >= 1 && field.solid.get(row, column) && !field.hazard.get(row - 1, column) &&
                !field.solid.get(row - 1, column) && !field.solid.get(row - 2, column) &&
                !field.solid.get(row - 3, column);
        }
    }
}

/// Whether the column holds anything solid from row `top` to row `bottom`; rows outside the grid are free.
bool solid_between(const RouteTables& t, int column, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, kRows - 1);
    if (top > bottom) return false;
    const int below = t.solid_above[static_cast<std::size_t>(cell_index(bottom, column))];
    const int above = top > 0 ? t.solid_above[static_cast<std::size_t>(cell_index(top - 1, column))] : 0;
    return below > above;
}

int floor_cell(const RouteTables& t, float x, float y) {
    const int row0 = std::clamp(row_of(y + 2), 0, kRows - 1);
    for (const float offset : {0.0f, -4.0f, 4.0f, -6.0f, 6.0f}) {
        const int column = std::clamp(column_of(x + offset), 0, kColumns - 1);
        for (int row = row0; row <= std::min(row0 + 4, kRows - 1); ++row)
            if (t.floor[static_cast<std::size_t>(cell_index(row, column))]) return cell_index(row, column);
    }
    return -1;
}

}  // namespace

bool route_step(Arena& arena, float from_x, float from_y, float to_x, float to_y, Waypoint& out) {
    RouteTables& t = arena.cpu.route;
    refresh(t, arena.field);
    const int start = floor_cell(t, from_x, from_y);
    const int goal = floor_cell(t, to_x, to_y);
    if (start < 0 || goal < 0 || start == goal) return false;

    t.parent.fill(-1);
    t.parent[static_cast<std::size_t>(start)] = start;
    int head = 0, tail = 0;
    t.queue[static_cast<std::size_t>(tail++)] = start;
    const auto offer = [&](int from, int row, int column, u8 kind) {
        const int cell = cell_index(row, column);
        if (!t.floor[static_cast<std::size_t>(cell)] || t.parent[static_cast<std::size_t>(cell)] >= 0) return false;
        t.parent[static_cast<std::size_t>(cell)] = from;
        t.kind[static_cast<std::size_t>(cell)] = kind;
        t.queue[static_cast<std::size_t>(tail++)] = cell;
        return cell == goal;
    };
    bool found = false;
    while (head < tail && !found) {
        const int q = t.queue[static_cast<std::size_t>(head++)];
        const int r = q / kColumns, u = q % kColumns;
        if (u > 0 && offer(q, r, u - 1, kWalk)) found = true;
        if (!found && u + 1 < kColumns && offer(q, r, u + 1, kWalk)) found = true;
        for (int z = -8; z <= 8 && !found; ++z) {
            const int c = u + z;
            if (c < 0 || c >= kColumns) continue;
            for (int n = std::max(r - 5, 1); n < kRows && !found; ++n) {
                u8 kind;
                if (n == r) {
                    if (std::abs(z) < 2) continue;
                    kind = kJump;
                } else if (n < r) {
                    if (std::abs(z) > 6 || solid_between(t, u, n - 3, r - 1)) continue;
                    kind = kJump;
                } else {
                    if (z == 0 || solid_between(t, c, std::max(r - 3, 0), n - 1)) continue;
                    kind = std::abs(z) <= 2 ? kDrop : kJump;
                }
                found = offer(q, n, c, kind);
            }
        }
    }
    if (!found) return false;

    // The route read from the start's side: the cell after the start, and the one after that.
    int first = goal, second = -1;
    while (t.parent[static_cast<std::size_t>(first)] != start) {
        second = first;
        first = t.parent[static_cast<std::size_t>(first)];
    }
    int waypoint = first;
    if (t.kind[static_cast<std::size_t>(first)] == kWalk && first / kColumns == start / kColumns &&
        std::abs(first % kColumns - start % kColumns) <= 1 && second >= 0)
        waypoint = second;
    out = {cell_middle(waypoint % kColumns), row_top(waypoint / kColumns),
           t.kind[static_cast<std::size_t>(waypoint)] == kJump};
    return true;
}

}  // namespace arena::cpu
