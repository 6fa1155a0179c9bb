/*
 * Reads a written stage back from the ROM and tests whether its end can be got to. The stage and
 * its end are found first, then the objects are checked, and lastly the way is searched. A craft
 * floods the map as a box of open cells, while the hero's moves are simulated. Both searches leave
 * their result in the shared Trial, where a new search replaces the last. The verdict needs the
 * end to be reached with no warning raised, and the reasons for a failure gather as text in the
 * StageCheck.
 */
#include "randomizer/verify.h"

#include <algorithm>
#include <cstdlib>

#include "base/log.h"
#include "randomizer/level/kinds.h"
#include "randomizer/verify/written_stage.h"
#include "randomizer/walk/checks.h"

namespace stagegen {
namespace {

const base::Switch kVerifyMap{"VO_VERIFY_MAP", base::Switch::each_time};
const base::Switch kVerifyHex{"VO_VERIFY_HEX", base::Switch::each_time};
/// Low steps are not reported. Asked at each check; the stage builder reads it once.
const base::Switch kLowStepOld{"VO_LOW_STEP_OLD", base::Switch::each_time};

constexpr Cell kNowhere{-1, -1};

// The terrain is built from the map, and the map from the stage, so these members must stay in
// this order. The references have to outlive the trial.
struct Trial {
    const WrittenStage& stage;
    const StageEnd& end;
    StageCheck& check;
    const MoveMap map{stage.cells, stage.table, stage.enclosed(), stage.leftward, exempt_block(stage.level)};
    const Terrain terrain{map};
    Moves moves;  ///< Of the latest search.
    Cell furthest = kNowhere;

    /// Whether a cell of the map can be moved through.
    bool is_open(int row, int column) const {
        return stage.cells.inside(row, column) && (terrain.cell_free(row, column) || moves.broken.get(row, column));
    }
};

// Without the test, kNowhere would pass for screen 0, since -1 divided by the screen width rounds
// to 0.
int screen_of(Cell cell) { return cell == kNowhere ? -1 : cell.column / kScreenColumns; }

/// Floods the map with a craft of `box` by `box` cells, from around the start or from the surface of one screen.
bool flyer_reach(Trial& trial, int box, int screen) {
    const WrittenStage& stage = trial.stage;
    // Each flood starts with an empty mask, so nothing reached from another screen or with a
    // smaller box carries over.
    Mask& reached = trial.moves.reached = Mask(stage.cells.rows, stage.cells.columns);
    std::vector<Cell> queue;
    const auto enter = [&](int row, int column) {
        const auto is_open = [&](int y, int x) { return trial.is_open(y, x); };
        // The cell is the top left of the box, and the whole box must be open. Cells already
        // reached are not queued again, which brings the flood to an end.
        if (reached.get(row, column) || !all_cells({row, column, box, box}, is_open)) return;
        reached.set(row, column, 1);
        queue.push_back({row, column});
    };
    const Area around_start{stage.start_pixel.y / kBlockPixels - 1, stage.start.column - 1, 3, 3};
    // A boat's flood starts from the top three rows of the given screen, other craft from the 3 by
    // 3 cells around the start.
    for_each_cell(stage.boat ? Area{0, screen * kScreenColumns, 3, kScreenColumns} : around_start, enter);
    // Goes by index and copies the cell, because enter appends to the queue and may move its
    // storage.
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const auto [row, column] = queue[next];
        for (const int side : {-1, 1}) {
            enter(row + side, column);
            enter(row, column + side);
        }
    }
    trial.furthest = furthest_cell(reached).value_or(kNowhere);
    const auto [row, column] = trial.end.cell;
    // Touching the end is enough, from any side or corner. For a box of 2 and an end at row 8, top
    // rows 6 to 9 count: at 6 the box covers rows 6 and 7, at 9 it lies just below.
    return any_cell(spanning(row - box, row + 1, column - box, column + 1),
                    [&](int y, int x) { return reached.get(y, x) != 0; });
}

bool craft_gets_to_end(Trial& trial) {
    if (!flyer_reach(trial, 1, 0)) return false;
    // A way that only the one-cell craft gets through is noted as tight but does not fail the
    // stage.
    trial.check.tight = !flyer_reach(trial, 2, 0);
    // The dive may begin over any screen, so each must lead to the end by itself; screen 0 was
    // flooded above. The text added here introduces the message that check_way appends.
    for (int screen = 1; trial.stage.boat && screen < std::ssize(trial.stage.screens); ++screen) {
        if (flyer_reach(trial, 1, screen)) continue;
        trial.check.problems += base::format("a crash over screen %d: ", screen);
        return false;
    }
    return true;
}

/// Grumok starts his duel from some way off; a rice ball has to be touched, with a jump if need be.
bool touches_end(const Trial& trial, int row, int column) {
    constexpr int kHighestTouch = 5;
    const Cell end = trial.end.cell;
    if (trial.end.kind == kind::kGrumok) return std::abs(column - end.column) <= 4 && std::abs(row - end.row) <= 2;
    if (std::abs(column - end.column) > 1) return false;
    int open = 0;
    while (open < kHighestTouch &&
           (trial.terrain.cell_free(row - 1 - open, column) || trial.is_open(row - 1 - open, column))) {
        ++open;
    }
    // The end may lie as far above as there are open cells overhead, at most 5. Three open cells
    // allow 3 rows, and a solid cell right above still allows 1.
    return base::within(row - end.row, 0, std::max(open, 1));
}

bool walk_reaches_end(Trial& trial, const MoveOptions& options) {
    trial.moves = simulate_moves(trial.map, trial.terrain, trial.stage.start, options);
    return any_cell(trial.stage.cells.whole(), [&](int row, int column) {
        return trial.moves.reached.get(row, column) && touches_end(trial, row, column);
    });
}

void warn_of_dead_ends(Trial& trial, const std::vector<Cell>& low_steps) {
    const bool leftward = trial.stage.leftward;
    // Relies on at least one reached cell. The caller makes sure of it by coming here only after a
    // walk that got to the end.
    const int furthest = furthest_cell(trial.moves.reached, leftward)->column;
    const int end = trial.end.cell.column;
    StageCheck& check = trial.check;
    // One column short of the end is far enough, as touches_end accepts the column beside it. With
    // the end at column 150 and the furthest cell at 155 the goal is 149; leftward, with 4 and 2,
    // it is 5.
    const int goal = leftward ? std::max(furthest, end + 1) : std::min(furthest, end - 1);
    if (const std::optional<Trap> trap = find_trap(trial.map, trial.moves.fell_into, goal)) {
        check.problems +=
            base::format("a trap: fallen into at row %d col %d (screen %d), from there no further than row %d col %d; ",
                         trap->fallen_into.row, trap->fallen_into.column, screen_of(trap->fallen_into),
                         trap->furthest.row, trap->furthest.column);
        check.warned = true;
    } else if (!low_steps.empty() && !kLowStepOld.present()) {
        // Reported only when there is no trap, so the text names one kind of dead end at a time.
        const Cell step = low_steps.front();
        check.problems +=
            base::format("a step up or a pit under a low roof: from row %d col %d (screen %d), %zu such; ", step.row,
                         step.column, screen_of(step), low_steps.size());
        check.warned = true;
    }
}

/// The search breaks every block that it can, and may so break the way; a player need not.
bool hero_gets_to_end(Trial& trial) {
    const bool breaking = walk_reaches_end(trial, {.list_low_steps = true});
    // Copied now, because a second walk replaces trial.moves, and that walk does not ask for low
    // steps.
    const std::vector<Cell> low_steps = trial.moves.low_steps;
    // Taken from the breaking walk, so if both walks fail the message tells how far this one got.
    trial.furthest = furthest_cell(trial.moves.reached, trial.stage.leftward).value_or(kNowhere);
    // The second walk runs only when breaking blocks did not lead to the end. The trap search
    // later uses the moves of whichever walk succeeded.
    if (!breaking && !walk_reaches_end(trial, {.may_break = false})) return false;
    if (!trial.stage.enclosed()) warn_of_dead_ends(trial, low_steps);
    return true;
}

char map_symbol(const Trial& trial, Cell cell) {
    const int block = trial.stage.cells.get(cell);
    // The order decides what shows: a reached cell is 'o' whatever its block, so 'x' marks a
    // broken block that was not itself reached.
    if (cell == trial.end.cell) return 'G';
    if (cell == trial.stage.start) return 'S';
    if (trial.moves.reached.get(cell)) return 'o';
    if (block == kNoBlock) return ' ';
    if (block == trial.map.exempt_block) return 'H';
    if (trial.terrain.cell_deadly(cell.row, cell.column)) return '^';
    if (trial.stage.table.breakable(block)) return trial.moves.broken.get(cell) ? 'x' : '%';
    return trial.stage.table.solid(block) ? '#' : '.';
}

std::string hex_cell(const Trial& trial, Cell cell) {
    const int block = trial.stage.cells.get(cell);
    if (block == kNoBlock) return "\t0";
    // Gives the reached mark, the block in two hex digits, its flag and its solid quarters: a
    // reached block 0x2a with flag 1 and quarters 15 shows as "*2a1f".
    return base::format("%c%02x%d%x", trial.moves.reached.get(cell) ? '*' : ' ', block, trial.stage.table.flag(block),
                        trial.stage.table.quarters(block));
}

void trace_map(const Trial& trial) {
    constexpr int kHexColumns = 24;
    // The switch's number chooses the stages to draw: 1 those that passed, 2 those that failed.
    if (kVerifyMap.number() != (trial.check.ok ? 1 : 2)) return;
    const BlockGrid& cells = trial.stage.cells;
    const auto trace_columns = [&](int first, int end, auto show) {
        for (int row = 0; row < cells.rows; ++row) {
            std::string line;
            for (int column = first; column < end; ++column) line += show(trial, {row, column});
            base::trace("%s\n", line.c_str());
        }
    };
    trace_columns(0, cells.columns, map_symbol);
    if (kVerifyHex.present()) {
        // Clamped to the map, so a start near the right edge shows fewer columns: of 100 columns,
        // a start at 90 shows 10.
        const int first = std::clamp(kVerifyHex.number(), 0, cells.columns);
        trace_columns(first, std::min(first + kHexColumns, cells.columns), hex_cell);
    }
}

void check_way(const WrittenStage& stage, const StageEnd& end, StageCheck& check) {
    Trial trial{stage, end, check};
    const bool got_there = stage.craft() ? craft_gets_to_end(trial) : hero_gets_to_end(trial);
    // A stage whose end was reached can still fail on a warning, and then gets no "not got to"
    // text. This must be set before trace_map, which reads it.
    check.ok = got_there && !check.warned;
    if (!got_there) {
        check.problems += base::format(
            "the end (%s at row %d col %d, screen %d) not got to: furthest row %d col %d (screen %d), from row %d col "
            "%d",
            end.kind == kind::kGrumok ? "Grumok" : "rice ball", end.cell.row, end.cell.column, screen_of(end.cell),
            trial.furthest.row, trial.furthest.column, screen_of(trial.furthest), stage.start.row, stage.start.column);
    }
    trace_map(trial);
}

}  // namespace

StageCheck verify_stage(ByteSpan rom, const StageInfo& info) {
    // Starts out as failed, so an unreadable stage or one without an end keeps that verdict;
    // check_way alone can change it here.
    StageCheck check{.ok = false};
    if (!base::within(info.level_slot, 1, render::kLevelSlots)) {
        check.problems = "no level";
        return check;
    }
    WrittenStage stage;
    const bool readable = read_written_stage(rom, info, stage, check.problems);
    check.kind_name = kind_name(stage);
    if (const std::optional<StageEnd> end = readable ? find_end(stage, check.problems) : std::nullopt) {
        // Comes before check_way, which counts whatever warning is already set when it decides on
        // ok.
        check_objects(stage, *end, check);
        check_way(stage, *end, check);
    }
    return check;
}

}  // namespace stagegen
