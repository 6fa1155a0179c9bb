/*
 * Lists where the hero can go from one cell and which blocks he can punch open there. append_moves
 * gathers jumps, sideways steps, drops and climbs, testing the terrain as it is at that moment.
 * break_in_reach changes that terrain, so moves listed before it may be out of date afterwards.
 * is_low_step asks the opposite question, whether the way ahead stays shut even with a run-up.
 */
#include "randomizer/walk/moves.h"

#include <algorithm>

#include "base/numbers.h"
#include "randomizer/walk/jump.h"

namespace stagegen {
namespace {

constexpr int kDeepestJump = 15;  ///< Rows.
constexpr int kPunchHeight = 12;  ///< Pixels above his feet.
// Counts the starting cell itself, so a run-up begins at most three cells further back.
constexpr int kLongestRunUp = 4;

void append_jumps(const Terrain& terrain, Cell from, std::vector<Cell>& moves) {
    const int first_row = std::max(from.row - kHighestJump, 0);
    const int last_row = std::min(from.row + kDeepestJump, terrain.rows() - 1);
    // His own column is in this range too, but jump_possible turns down a jump of no columns.
    for (int column = from.column - kLongestJump; column <= from.column + kLongestJump; ++column) {
        for (int row = first_row; row <= last_row; ++row) {
            if (terrain.cell_standable(row, column) && jump_possible(terrain, from, {row, column})) {
                moves.push_back({row, column});
            }
        }
    }
}

/// The row on which a fall down `column` from the top of `row` ends; -1 when it does not end on ground.
int landing_row(const Terrain& terrain, int row, int column) {
    // The cell above the feet is tested before the floor, so a fall that is stopped by something
    // other than ground gives -1.
    for (; terrain.cell_free(row - 1, column); ++row) {
        if (terrain.cell_ground(row, column)) return row;
    }
    return -1;
}

void append_step(const Terrain& terrain, Cell from, int direction, std::vector<Cell>& moves) {
    const int next = from.column + direction;
    if (!terrain.cell_free(from.row - 1, next)) return;
    if (terrain.cell_ground(from.row, next)) {
        moves.push_back({from.row, next});
    } else if (terrain.cell_free(from.row, next)) {
        // Past an edge he may fall straight down or drift one column further out.
        for (const int column : {next, next + direction}) {
            const int row = landing_row(terrain, from.row, column);
            // Leaves out both -1, where there is no landing, and ground level with him across a
            // one-column gap, which is a jump and not a drop.
            if (row > from.row) moves.push_back({row, column});
        }
    }
}

void append_climbs(const Terrain& terrain, Cell from, std::vector<Cell>& moves) {
    const auto offer = [&](int row, int column) {
        if (terrain.cell_standable(row, column)) moves.push_back({row, column});
    };
    // Offers both sides of the ladder on the rows from first_exit to last_exit, and the ladder's
    // own column at `end`. Places where he cannot stand are dropped by `offer`.
    const auto climb = [&](int first_exit, int last_exit, int end) {
        for (int row = first_exit; row <= last_exit; ++row) {
            offer(row, from.column - 1);
            offer(row, from.column + 1);
        }
        offer(end, from.column);
    };
    int end = from.row;
    if (terrain.ladder(from.row - 1, from.column)) {
        while (terrain.ladder(end - 1, from.column)) --end;
        // With his feet on row 10 and a ladder on rows 6 to 9, `end` is 6: he can get off sideways
        // on rows 6 to 10, or on top at row 6.
        climb(end, from.row, end);
    } else if (terrain.ladder(from.row, from.column)) {
        while (terrain.ladder(end, from.column)) ++end;
        // A ladder on rows 10 to 13 under feet on row 10 gives an `end` of 14, the first row below
        // it, with side exits on rows 11 to 14.
        climb(from.row + 1, end, end);
    }
}

/// How many pixels he can rise with his feet at the top of `row`.
int clearance(const Terrain& terrain, int row, int column) {
    constexpr int kMostHalves = 7;
    int halves = 0;
    while (halves < kMostHalves) {
        // Goes up in half blocks, two tests to a row after the first. For row 10 the rows tested
        // are 8, 7, 7, 6, 6, 5 and 5; the first that fails ends the rise, which is at most three
        // and a half blocks.
        const int y = row - 2 - (halves + 1) / 2;
        if (!(halves % 2 == 0 ? terrain.top_clear(y, column) : terrain.head_clear(y, column))) break;
        ++halves;
    }
    return halves * kBlockPixels / 2;
}

/// Whether `succeeds` from the cell itself or from one of the few floor cells behind it.
template <class Succeeds>
bool with_some_run_up(const Terrain& terrain, Cell from, int direction, Succeeds succeeds) {
    for (int tried = 0; tried < kLongestRunUp && terrain.cell_standable(from.row, from.column); ++tried) {
        if (succeeds(from)) return true;
        from.column -= direction;
    }
    return false;
}

bool can_cross_pit(const Terrain& terrain, Cell edge, int direction) {
    // The column next to the edge is the pit itself, so landings begin two columns out. The two
    // ends are sorted below because they swap when he faces left.
    const int nearest = edge.column + 2 * direction;
    const int furthest = edge.column + kLongestJump * direction;
    const Area far_side =
        spanning(edge.row - 2, terrain.rows() - 1, std::min(nearest, furthest), std::max(nearest, furthest));
    return with_some_run_up(terrain, edge, direction, [&](Cell take_off) {
        return any_cell(far_side, [&](int row, int column) {
            return terrain.cell_standable(row, column) && jump_possible(terrain, take_off, {row, column});
        });
    });
}

}  // namespace

void append_moves(const Terrain& terrain, Cell from, std::vector<Cell>& moves) {
    // Jumps need a cell where he can stand upright. Steps and climbs are tried regardless, so he
    // can still leave a cell where he cannot.
    if (terrain.cell_standable(from.row, from.column)) append_jumps(terrain, from, moves);
    append_step(terrain, from, -1, moves);
    append_step(terrain, from, 1, moves);
    append_climbs(terrain, from, moves);
}

std::vector<Cell> break_in_reach(Terrain& terrain, Cell from) {
    std::vector<Cell> broken;
    const auto punch = [&](int column, int rise) {
        // The row that his fist gets to at the top of the rise. With 16-pixel blocks, row 10 and a
        // rise of 56 give (160 - 12 - 56) / 16, so rows 5 to 9 are punched. Rounding down matters
        // near the top of the map, where the sum goes negative.
        const int top = base::floor_div(from.row * kBlockPixels - kPunchHeight - rise, kBlockPixels);
        for (int row = top; row < from.row; ++row) {
            if (!terrain.breakable(row, column)) continue;
            terrain.break_block(row, column);
            broken.push_back({row, column});
        }
    };
    // Where he cannot stand he punches without rising, and the step to the side is not tried.
    const bool upright = terrain.cell_standable(from.row, from.column);
    for (const int side : {-1, 1}) punch(from.column + side, upright ? clearance(terrain, from.row, from.column) : 0);
    // A step beside him may have just been opened by those punches.
    for (const int side : {-1, 1}) {
        const int beside = from.column + side;
        if (upright && terrain.body_fits(beside, from.row, from.row - 1)) {
            punch(beside + side, clearance(terrain, from.row, beside));
        }
    }
    return broken;
}

bool is_low_step(const Terrain& terrain, Cell from, int direction) {
    if (!terrain.cell_standable(from.row, from.column)) return false;
    const Cell step{from.row - 1, from.column + direction};
    if (terrain.cell_standable(step.row, step.column)) {
        const auto climbs = [&](Cell take_off) { return jump_possible(terrain, take_off, step); };
        // A breakable step does not count, since he can punch it away. A wall of two or more rows
        // is neither standable nor free at this height, so it ends as false below.
        return !terrain.breakable(step.row, step.column) && !with_some_run_up(terrain, from, direction, climbs);
    }
    const bool pit = terrain.cell_free(step.row, step.column) && landing_row(terrain, from.row, step.column) < 0;
    return pit && !can_cross_pit(terrain, from, direction);
}

}  // namespace stagegen
