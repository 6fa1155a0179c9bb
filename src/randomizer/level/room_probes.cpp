/*
 * Tests rooms and castle paths for the generators: where side rooms can branch off, which ledges
 * lie near a hazard and where a walker fits. Questions about a ledge start from one column and
 * widen it with run_through, so the answer is the same for every column of that ledge. The
 * functions that take `exempt` pass over that block, such as the ladder from exempt_block, when
 * they look for hazards. Only link_castle_rooms and replace_in_row write, to the exits and the
 * room they are given.
 */
#include "randomizer/level/room_probes.h"

#include <algorithm>

#include "base/numbers.h"
#include "randomizer/level/addresses.h"
#include "randomizer/schedule.h"

namespace stagegen {
namespace {

// The defaults give a width of 0, which is how an empty run is told apart.
struct Run {
    int first = 0;
    int last = -1;

    int width() const { return last - first + 1; }
};

/// The run of columns through `column` for which `belongs` holds; empty when it does not hold there.
template <class Belongs>
Run run_through(int column, Belongs belongs) {
    // `belongs` must turn false somewhere past both edges of the room, or the widening would not
    // end.
    if (!belongs(column)) return {};
    Run run{column, column};
    while (belongs(run.first - 1)) --run.first;
    while (belongs(run.last + 1)) ++run.last;
    return run;
}

bool is_ledge_top(const BlockGrid& room, const BlockTable& table, int row, int column) {
    return row >= 1 && table.solid(room.get(row, column)) && !table.solid(room.get(row - 1, column));
}

/// `before` and `after` are the rows of the path's neighbouring cells, relative to this one's.
bool is_stair(int before, int after) {
    // Rows count downwards, so {0, 1} is a path that arrives level and leaves down. Level
    // stretches {0, 0}, straight shafts {-1, 1} and {1, -1}, and the turn {1, 0} do not count.
    constexpr std::pair<int, int> kStairs[] = {{-1, -1}, {-1, 0}, {0, -1}, {0, 1}, {1, 1}};
    return std::ranges::count(kStairs, std::pair{before, after}) != 0;
}

}  // namespace

int exempt_block(int level) {
    if (level == kCastleSlot) return block::kCastleLadder;
    return level == kFinaleSlot ? block::kFinaleLadder : kNoBlock;
}

// The cells must be direct neighbours in a row or a column. Rows and columns are compared
// separately, so a diagonal pair would be given exits in both directions. Each link is set on both
// rooms, and the order of the two cells does not matter.
void link_castle_rooms(std::span<RoomExits> exits, int stride, Cell first, Cell second) {
    RoomExits& from = exits[first.row * stride + first.column];
    RoomExits& to = exits[second.row * stride + second.column];
    if (first.column + 1 == second.column) from.right = to.left = true;
    if (first.column - 1 == second.column) from.left = to.right = true;
    if (first.row + 1 == second.row) from.down = to.up = true;
    if (first.row - 1 == second.row) from.up = to.down = true;
}

void replace_in_row(BlockGrid& room, int row, int first, int last, int from, int to) {
    for (int column = first; column <= last; ++column) {
        if (room.get(row, column) == from) room.set(row, column, to);
    }
}

int side_room_spots(int castle_level, int width, std::span<const Cell> path) {
    const bool finale = castle_level == kFinaleSlot;
    std::vector<Cell> spots;
    // The path's two end cells are left out because a stair is judged by both its neighbours. A
    // path of fewer than three cells gives 0.
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        const Cell stair = path[i];
        if (!is_stair(path[i - 1].row - stair.row, path[i + 1].row - stair.row)) continue;
        for (const int side : {-1, 1}) {
            const Cell spot{stair.row, stair.column + side};
            const bool reserved = spot == Cell{1, 1} || (finale && spot == Cell{0, path.back().column});
            if (reserved || !base::within(spot.column, 1, width)) continue;
            // A spot between two stairs is counted once: stairs in columns 2 and 4 of a row both
            // offer column 3.
            if (std::ranges::count(path, spot) == 0 && std::ranges::count(spots, spot) == 0) spots.push_back(spot);
        }
    }
    return std::min<int>(spots.size(), finale ? 4 : 3);
}

bool column_pair_free(const BlockGrid& room, const BlockTable& table, int row, int column) {
    const auto harmless = [&](int block) { return !table.solid(block) && !table.hazard(block); };
    return column < room.columns && harmless(room.get(row, column)) && harmless(room.get(row + 1, column));
}

bool ledge_near_hazard(const BlockGrid& room, const BlockTable& table, int exempt, int row, int column) {
    const Run ledge = run_through(column, [&](int x) { return is_ledge_top(room, table, row, x); });
    if (ledge.width() == 0) return false;
    const auto harms = [&](int y, int x) { return table.hazard(room.get(y, x)) && room.get(y, x) != exempt; };
    // Hazards right above any part of the ledge count, not just those above `column`.
    if (any_cell({row - 1, ledge.first, 1, ledge.width()}, harms)) return true;
    // A ledge of up to three columns is also checked beside its ends. For columns 5 to 7 in row 8,
    // the loop looks down columns 4 and 8 from row 7 until it meets a solid block or the room's
    // bottom.
    if (ledge.width() > 3) return false;
    for (const int x : {ledge.first - 1, ledge.last + 1}) {
        for (int y = row - 1; y < room.rows && !table.solid(room.get(y, x)); ++y) {
            if (harms(y, x)) return true;
        }
    }
    return false;
}

bool walker_has_room(const BlockGrid& room, const BlockTable& table, int backdrop, int gap, int row, int column) {
    const int block = room.get(row, column);
    if (!table.solid(block) || table.flag(block) != kFlagSolid) return false;
    // The walker's height in pixels, `gap` above the top of the ground. Row 8 with a gap of 16
    // gives 112: rows 4 to 6 must then not be solid, rows 4 to 7 must be backdrop, and rows 0 to 7
    // must be free of hazard flags.
    const int y = 16 * row - gap;
    if (y < 16) return false;
    for (int r = std::max(0, y - 36) / 16; r <= (y - 1) / 16; ++r) {
        if (table.solid(room.get(r, column))) return false;
    }
    // Below a height of 68 the backdrop test starts at row 1, so row 0 may hold another block as
    // long as the loops around this one accept it. At height 48, row 0 is tested for solid blocks
    // and hazards only.
    for (int r = y < 68 ? 1 : (y - 36) / 16; r <= row - 1; ++r) {
        if (room.get(r, column) != backdrop) return false;
    }
    for (int r = 0; r <= row - 1; ++r) {
        if (table.flag(room.get(r, column)) == kFlagHazard) return false;
    }
    return true;
}

int flag4_surface_width(const BlockGrid& room, const BlockTable& table, int row, int column) {
    // A solid block with another flag ends the surface, and the width is 0 when the cell asked
    // about is no such top.
    const auto is_surface = [&](int x) {
        return is_ledge_top(room, table, row, x) && table.flag(room.get(row, x)) == kFlagSolid;
    };
    return run_through(column, is_surface).width();
}

bool cell_stops_walker(const BlockGrid& room, const BlockTable& table, int exempt, int row, int column) {
    // The space above the room stops a walker, whereas cell_blocks treats it as open.
    if (row < 0 || column < 0 || column >= room.columns) return true;
    const int block = room.get(row, column);
    return table.blocking(block) || (block != exempt && table.hazard(block));
}

bool cell_stops_walker_all(const BlockGrid& room, const BlockTable& table, int exempt, bool all_solid, int row,
                           int column) {
    // `all_solid` adds the blocks that are solid without being blocking.
    return (all_solid && table.solid(room.get(row, column))) || cell_stops_walker(room, table, exempt, row, column);
}

}  // namespace stagegen
