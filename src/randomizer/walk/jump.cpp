/*
 * Decides whether a hero standing on one cell can land on another, by trying simple paths against
 * the terrain. Spans too long for the rows gained are thrown out first, then a straight fall is
 * tried for lower targets, then arcs of growing height. An arc passes when its rise, level flight
 * and descent are all clear. Rows count downwards, so a smaller row is higher up.
 */
#include "randomizer/walk/jump.h"

#include <algorithm>
#include <cstdlib>

#include "base/numbers.h"

namespace stagegen {
namespace {

constexpr int kLevelJump = 7;
constexpr int kLongestRise = 4;  ///< Columns.
constexpr int kLongestFlatHop = 3;

struct Jump {
    const Terrain& terrain;
    Cell from;
    Cell to;
    int across = std::abs(to.column - from.column);
    int direction = base::sign(to.column - from.column);

    int column(int step) const { return from.column + step * direction; }
};

int longest_across(int rows_gained) {
    // A drop adds a column for two rows: 3 rows down give 3 / 2 + 7 = 8 columns, and 4 or more
    // give the full 9.
    if (rows_gained < 0) return std::min(-rows_gained / 2 + kLevelJump, kLongestJump);
    constexpr int kByRowsGained[kHighestJump + 1] = {kLevelJump, kLevelJump, kLevelJump, 5, 2};
    return rows_gained <= kHighestJump ? kByRowsGained[rows_gained] : 0;
}

/// Stepping off the edge and falling along a straight line.
bool can_walk_off(const Jump& jump) {
    const int fall = jump.to.row - jump.from.row;
    if (jump.across > std::min(fall + 2, kLevelJump)) return false;
    int feet = jump.from.row;
    for (int step = 1; step < jump.across; ++step) {
        feet = jump.from.row + step * fall / jump.across;
        if (!jump.terrain.body_fits(jump.column(step), feet, feet - 1)) return false;
    }
    return jump.terrain.body_fits(jump.to.column, feet, jump.to.row - 1);
}

bool can_rise(const Jump& jump, int height, int columns) {
    for (int step = 1; step <= columns; ++step) {
        // Rounded up, so the body must be clear early: 3 rows over 2 columns put the feet 2 rows
        // up, then 3.
        const int feet = jump.from.row - (step * height + columns - 1) / columns;
        if (!jump.terrain.body_fits(jump.column(step - 1), feet, jump.from.row - 1)) return false;
    }
    return true;
}

bool has_arc(const Jump& jump, int height) {
    const int feet = jump.from.row - height;
    if (!jump.terrain.body_fits(jump.to.column, feet, jump.to.row - 1)) return false;
    // The rise has to last until the flight is clear.
    int flight_from = jump.across;
    while (flight_from > 1 && jump.terrain.body_fits(jump.column(flight_from - 1), feet, feet - 1)) --flight_from;
    // A block at flight level 4 or more columns out pushes flight_from past the limit, and no rise
    // is tried.
    for (int columns = flight_from; columns <= std::min(jump.across, kLongestRise); ++columns) {
        if (can_rise(jump, height, columns)) return true;
    }
    return false;
}

}  // namespace

bool jump_possible(const Terrain& terrain, Cell from, Cell to) {
    const Jump jump{terrain, from, to};
    const int gained = from.row - to.row;
    if (jump.across == 0 || jump.across > longest_across(gained)) return false;
    if (gained == kHighestJump && !terrain.cell_standable(from.row, jump.column(-1))) return false;
    if (gained < 0 && can_walk_off(jump)) return true;

    // Hops of over 3 columns need some rise. A gain of 4 rows leaves 4 as the sole height; smaller
    // gains try up to 3.
    const int lowest = std::max(gained, jump.across > kLongestFlatHop ? 1 : 0);
    for (int height = lowest; height <= std::max(gained, kHighestJump - 1); ++height) {
        if (has_arc(jump, height)) return true;
    }
    return false;
}

}  // namespace stagegen
