/*
 * Decides whether a walker can get through a castle room, by a breadth-first search over the cells
 * it can stand on. RoomWalker lists the steps, falls and jumps from a cell, and its search follows
 * them from a start cell. On top of it, one group of functions gathers the reachable cells and
 * checks the way back, while trap_walk asks whether the floor can be crossed in the direction of
 * the path. The room is only read; the walk settings of trap_walk come from the castle at the time
 * of the call.
 */
#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"

namespace stagegen {
namespace {

const base::Switch kTrapWalkDebug{"VO_TRAP_WALK_DEBUG", base::Switch::each_time};
const base::Switch kTrapWalkOld{"VO_TRAP_WALK_OLD", base::Switch::each_time};

// The body takes the two rows above the feet, so row 2 is the highest that leaves it rows 0 and 1.
constexpr int kTopStandingRow = 2;
constexpr int kFurthestDrop = 4;  ///< Rows down that a jump may land.
constexpr int kFurthestRise = 3;  ///< Columns across that a jump up may land.

/// The walker of one room: two blocks tall, standing on the cell under its feet.
struct RoomWalker {
    const BlockGrid& room;
    const BlockTable& table;
    int exempt = kNoBlock;
    WalkTest test;

    bool free(int row, int column) const {
        return !cell_stops_walker_all(room, table, exempt, test.all_solid, row, column);
    }
    // Goes by the table alone, without the exemption or all_solid that free() takes into account.
    // The two are separate questions, so a cell that is not free need not be solid.
    bool solid(int row, int column) const { return table.solid(room.get(row, column)); }
    bool standing(int row, int column) const {
        return base::within(row, kTopStandingRow, kBottomRow) && base::within(column, 0, kScreenColumns - 1) &&
               solid(row, column) && free(row - 1, column) && free(row - 2, column);
    }

    // Gives the columns a jump may span, by the clear floor behind the walker: 3 without a run, 4
    // for two cells, 5 for three or more. Jumping right from column 4 with columns 3 and 2 clear
    // counts 3 cells and gives 5.
    int run_up(int row, int column, int direction) const {
        if (!base::within(column, 1, 14) || !base::within(row, kTopStandingRow, kBottomRow)) return 3;
        int run = free(row - 1, column) && free(row - 2, column) ? 1 : 0;
        for (int behind = column - direction; base::within(behind, 1, 14); behind -= direction) {
            if (!solid(row, behind) || !free(row - 1, behind) || !free(row - 2, behind)) break;
            ++run;
        }
        return run > 2 ? 5 : run == 2 ? 4 : 3;
    }

    // Checks the landing, the space straight above the start and a band two rows high between the
    // columns, set by the higher end. From row 11 to row 9 the top is 9 - 3 = 6: rows 6 to 8 must
    // be free over the start, and rows 6 and 7 all the way across.
    bool jump_lands(int row, int column, int to_row, int to_column) const {
        if (!standing(to_row, to_column)) return false;
        const int top = std::min(row, to_row) - 3;
        if (top < 0) return false;
        for (int y = top; y <= row - 3; ++y) {
            if (!free(y, column)) return false;
        }
        const int first = std::min(column, to_column), last = std::max(column, to_column);
        for (int x = first; x <= last; ++x) {
            if (!free(top, x) || !free(top + 1, x)) return false;
        }
        return true;
    }

    /// Appends the cells reached in one move from the standing cell.
    void moves(int row, int column, std::vector<Cell>& out) const {
        for (const int direction : {-1, 1}) {
            const int next = column + direction;
            if (base::within(next, 0, kScreenColumns - 1) && free(row - 1, next) && free(row - 2, next)) {
                if (standing(row, next)) {
                    out.push_back({row, next});
                } else if (!solid(row, next)) {
                    // Falls straight down to the first cell that is solid or not free. Past the
                    // bottom row, or on a cell that is not solid, standing() refuses it and there
                    // is no landing. Unlike a jump, a fall has no limit in rows.
                    int landing = row;
                    while (landing <= kBottomRow && !solid(landing, next) && free(landing, next)) ++landing;
                    if (standing(landing, next)) out.push_back({landing, next});
                }
            }
            const int reach = run_up(row, column, direction);
            for (int distance = 1; distance <= reach; ++distance) {
                const int to_column = column + direction * distance;
                if (!base::within(to_column, 0, kScreenColumns - 1)) break;
                // With a jump height of 2, row 8 tries rows 6 to 12; those below the bottom row
                // are skipped.
                for (int to_row = row - test.jump_height; to_row <= row + kFurthestDrop; ++to_row) {
                    if (!base::within(to_row, kTopStandingRow, kBottomRow)) continue;
                    // The plain step above already covers the neighbouring cell in the same row.
                    if (to_row == row && distance == 1) continue;
                    // A run-up lengthens only level and downward jumps; upward ones stay within 3
                    // columns.
                    if (to_row < row && distance > kFurthestRise) continue;
                    if (jump_lands(row, column, to_row, to_column)) out.push_back({to_row, to_column});
                }
            }
        }
    }

    /// A breadth-first search from a cell index; `stop` ends it early with true.
    template <class Stop>
    std::vector<int> search(int start, Stop stop, bool& stopped) const {
        // The queue is also the result, in the order of discovery and with the start first. The
        // start is not tested here, so callers check that the walker can stand there.
        stopped = false;
        std::vector<int> queue{start};
        std::array<bool, kRows * kScreenColumns> seen{};
        seen[start] = true;
        std::vector<Cell> next;
        // Goes by index because push_back may move the queue's storage during the loop.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            if (stop(queue[i])) {
                stopped = true;
                return queue;
            }
            next.clear();
            moves(queue[i] / kScreenColumns, queue[i] % kScreenColumns, next);
            for (const Cell cell : next) {
                const int index = cell.row * kScreenColumns + cell.column;
                if (seen[index]) continue;
                // Marked when queued, not when visited, so a cell enters the queue once even if
                // several moves lead to it.
                seen[index] = true;
                queue.push_back(index);
            }
        }
        return queue;
    }
};

/// The way that the path crosses the room: 1 from the left, -1 from the right, 0 up or down or off the path.
int path_way(const CastleTry& grid, Cell at) {
    const auto found = std::ranges::find(grid.path, at);
    if (found == grid.path.end()) return 0;
    // The path's first room has no predecessor in the path; it is entered from the entrance on its
    // left.
    if (found == grid.path.begin()) return 1;
    const Cell before = *(found - 1);
    if (before.row != at.row) return 0;
    return before.column < at.column ? 1 : -1;
}

bool has_water_or_bags(const BlockGrid& room, const BlockTable& table) {
    return std::ranges::any_of(room.cells, [&](int block) {
        return !table.solid(block) && (table.flag(block) == kFlagWater || table.flag(block) == kFlagBag);
    });
}

}  // namespace

// Uses the default WalkTest, not the castle's settings. The result is empty only if the walker
// cannot stand at the start, since otherwise it holds at least that cell.
std::vector<int> room_reach_cells(const BlockGrid& room, const BlockTable& table, int exempt, int start) {
    const RoomWalker walker{room, table, exempt};
    if (!walker.standing(start / kScreenColumns, start % kScreenColumns)) return {};
    bool stopped = false;
    return walker.search(
        start, [](int) { return false; }, stopped);
}

// `entry` is a column of the bottom row. The start needs no search back to itself; each other
// reached cell gets one.
bool room_round_trip(const BlockGrid& room, const BlockTable& table, int exempt, int entry) {
    const int start = kBottomRow * kScreenColumns + entry;
    const std::vector<int> reach = room_reach_cells(room, table, exempt, start);
    if (reach.empty()) return false;
    return std::ranges::all_of(reach, [&](int cell) {
        return cell == start || std::ranges::count(room_reach_cells(room, table, exempt, cell), start) != 0;
    });
}

// `from` and `to` are columns of the bottom row. Rows 10 and 9 hold the walker's body at the
// start. The goal needs no such test, as moves() yields only cells where the walker can stand.
bool floor_walk_reaches(const BlockGrid& room, const BlockTable& table, int exempt, int from, int to, WalkTest test) {
    const RoomWalker walker{room, table, exempt, test};
    if (!walker.solid(kBottomRow, from) || !walker.free(10, from) || !walker.free(9, from)) return false;
    const int goal = kBottomRow * kScreenColumns + to;
    bool stopped = false;
    walker.search(
        kBottomRow * kScreenColumns + from, [&](int cell) { return cell == goal; }, stopped);
    return stopped;
}

bool trap_walk(const Castle& castle, Cell at, const BlockGrid& room) {
    const CastleTry& grid = castle.current;
    const int way = grid.path.empty() ? 0 : path_way(grid, at);
    const WalkTest test{castle.all_solid, castle.jump_height};
    const auto crosses = [&](int from, int to) {
        return floor_walk_reaches(room, castle.table(), castle.exempt(), from, to, test);
    };
    // A direction the path does not take counts as passed without a search: with way 1 only 1 to
    // 14 is walked, and the trace still shows 1 for the other. With way 0 both must succeed.
    const bool rightward = way < 0 || crosses(1, 14);
    const bool leftward = way > 0 || crosses(14, 1);
    if (kTrapWalkDebug.present()) {
        base::trace("trap walk: room %d,%d (way %+d) left to right %d, right to left %d\n", at.row, at.column, way,
                    rightward, leftward);
    }
    return rightward && leftward;
}

bool trap_walk_passes(const Castle& castle, Cell at, const BlockGrid& room) {
    if (kTrapWalkOld.present()) return true;
    // In the finale, a room with such blocks is accepted without a walk.
    if (castle.finale() && has_water_or_bags(room, castle.table())) return true;
    return trap_walk(castle, at, room);
}

}  // namespace stagegen
