#include <cstdlib>

#include "base/log.h"
#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"
#include "randomizer/walk/checks.h"
#include "randomizer/walk/hops.h"

namespace stagegen {
namespace {

constexpr int kMostCarves = 24;
constexpr int kMostMends = 12;

const base::Switch kLowRoofOld{"VO_LOW_ROOF_OLD"};
const base::Switch kNotchOld{"VO_NOTCH_OLD"};
const base::Switch kLowStepOld{"VO_LOW_STEP_OLD"};  // the check asks afresh each time
// Asked at each build.
const base::Switch kLowStepNofix{"VO_LOW_STEP_NOFIX", base::Switch::each_time};
const base::Switch kTrapDebug{"VO_TRAP_DEBUG", base::Switch::each_time};
const base::Switch kFindKind{"VO_FIND_KIND", base::Switch::each_time};
const base::Switch kBlockDebug{"VO_BLOCK_DEBUG", base::Switch::each_time};

/// A stage is crossed once the hero is on its last screen.
int goal_column(const Draft& draft) { return draft.columns() - kScreenColumns; }

/// Calls `open(row, column)` for the cells of a passage three rows high past `furthest` that no decoration rests on.
template <class Open>
void for_each_wall_cell(const Draft& draft, Cell furthest, Open open) {
    for_each_cell({furthest.row - 3, furthest.column + 1, 3, 5}, [&](int row, int x) {
        const bool bare = row == 0 || draft.empty(row - 1, x) || draft.solid(row - 1, x);
        if (draft.may_carve(x) && draft.solid(row, x) && bare) open(row, x);
    });
}

/// Takes out a block and the decorations that hang from it.
void open_cell(Draft& draft, int row, int x) {
    draft.erase(row, x);
    while (++row < kBottomRow && draft.decoration(row, x)) draft.erase(row, x);
}

// ---- Notches

/// The block to fill the cell with when it is a hole one column wide; else kNoBlock.
int notch_filler(const Draft& draft, int row, int x) {
    const std::array walls{draft.cells.get(row + 1, x), draft.cells.get(row, x - 1), draft.cells.get(row, x + 1)};
    const auto is_solid = [&](int number) { return draft.table().solid(number); };
    if (!draft.empty(row, x) || draft.solid(row - 1, x) || !std::ranges::all_of(walls, is_solid)) return kNoBlock;
    for (const int number : walls) {
        if (draft.table().inert(number) && !block::is_box_or_bag(number)) return number;
    }
    return kNoBlock;
}

void fill_notches(Draft& draft) {
    const auto measure_walk = [&] { return furthest_column(draft.cells, draft.table(), draft.hero_start); };
    std::optional<int> reference;
    for (int x = 0; x < draft.columns(); ++x) {
        std::vector<int> filled;
        for (int row = kBottomRow - 1; row >= 1 && draft.may_carve(x); --row) {
            const int filler = notch_filler(draft, row, x);
            if (filler == kNoBlock) continue;
            if (!reference) reference = measure_walk();
            draft.cells.set(row, x, filler);
            filled.push_back(row);
        }
        if (filled.empty()) continue;

        const int walk = measure_walk();
        if (walk < *reference) {
            for (const int row : filled) draft.erase(row, x);
        } else {
            draft.facts.notch_depth += static_cast<int>(filled.size());
        }
        if (kNotchDebug.present()) {
            base::trace("notch %s: level %d col %d (x %d), %zu deep, walk to col %d (was %d)\n",
                        walk < *reference ? "put back" : "filled", draft.base.level, x, x * kBlockPixels, filled.size(),
                        walk, *reference);
        }
    }
}

// ---- Low steps and traps

/// The part of the roof to open over a low step. It grows for as long as the same step comes back.
struct RoofWindow {
    Cell step{-1, -1};
    int wider = 0;
    int higher = 0;

    bool grow() {
        if (kLowRoofOld.present() || (wider == 4 && higher >= step.row - 4)) return false;
        ++(wider < 4 ? wider : higher);
        return true;
    }
    Area area() const {
        return spanning(step.row - 4 - higher, step.row - 3, step.column - 3 - wider, step.column + 3 + wider);
    }
};

/// Opens overhangs but not the ground itself; a grown window also opens what stands on boxes.
bool open_window(Draft& draft, const RoofWindow& window) {
    bool opened = false;
    for_each_cell(window.area(), [&](int row, int x) {
        if (!draft.solid(row, x) || !draft.may_carve(x)) return;
        bool holds_box = false;
        int below = row;
        for (; draft.solid(below, x); ++below) holds_box |= draft.table().breakable(draft.cells.get(below, x));
        if (below == kRows && !(holds_box && window.wider > 0)) return;
        open_cell(draft, row, x);
        opened = true;
    });
    return opened;
}

bool open_low_step(Draft& draft, Cell step, RoofWindow& window) {
    ++draft.facts.low_steps;
    if (kTrapDebug.present())
        base::trace("low step: level %d row %d col %d\n", draft.base.level, step.row, step.column);
    if (step == window.step) {
        window.grow();
    } else {
        window = {step};
    }
    while (!open_window(draft, window)) {
        if (!window.grow()) return false;
    }
    return true;
}

/// Whether taking out the cell would leave a decoration standing on it in the air, rather than hanging from a
/// block above or from the top of the stage.
bool leaves_floating(const Draft& draft, int row, int x) {
    int above = row - 1;
    if (!draft.decoration(above, x)) return false;
    while (draft.decoration(above, x)) --above;
    return above >= 0 && !draft.solid(above, x);
}

bool open_trap(Draft& draft, const Trap& trap) {
    const auto [from, to] = trap;
    ++draft.facts.traps;
    if (kTrapDebug.present()) {
        base::trace("trap: level %d row %d col %d, out no further than row %d col %d\n", draft.base.level, from.row,
                    from.column, to.row, to.column);
    }
    const auto is_free = [&](int row, int x) { return !draft.table().blocking(draft.cells.get(row, x)); };
    // From the row above the lower of the two cells up to four rows above the higher: a roof that high still stops
    // his jump out over a wall two rows high.
    bool opened = false;
    for (int x = std::min(from.column, to.column); x <= std::max(from.column, to.column) + 1; ++x) {
        for (int row = std::max(from.row, to.row) - 1; row >= std::min(from.row, to.row) - 4; --row) {
            const bool overhangs = draft.solid(row, x) && any_cell(spanning(row + 1, kBottomRow, x, x), is_free);
            if (!overhangs || !draft.may_carve(x) || leaves_floating(draft, row, x)) continue;
            open_cell(draft, row, x);
            opened = true;
        }
    }
    return opened;
}

/// What the simulated hero meets on his way from the start, the first of: nowhere to stand, a low step, falling
/// short of the last screen, a trap.
struct WalkStop {
    enum Kind { kCrossed, kNowhere, kLowStep, kShort, kTrap };

    Kind kind = kCrossed;
    Cell furthest{-1, -1};
    Cell low_step{-1, -1};
    Trap trap;
};

WalkStop find_walk_stop(const Draft& draft, const MoveMap& map, const MoveOptions& options) {
    const Moves moves = simulate_moves(map, start_cell(draft.hero_start), options);
    const std::optional<Cell> furthest = furthest_cell(moves.reached);
    if (!furthest) return {WalkStop::kNowhere};
    if (!moves.low_steps.empty()) return {WalkStop::kLowStep, *furthest, moves.low_steps.front()};
    if (furthest->column < goal_column(draft)) return {WalkStop::kShort, *furthest};
    const std::optional<Trap> trap = find_trap(map, moves.fell_into, goal_column(draft));
    if (!trap) return {WalkStop::kCrossed, *furthest};
    return {WalkStop::kTrap, *furthest, {-1, -1}, *trap};
}

bool mend_steps_and_traps(Draft& draft) {
    const MoveMap map{draft.cells, draft.table()};
    const MoveOptions options{.list_low_steps = !kLowStepOld.present() && !kLowStepNofix.present()};
    RoofWindow window;
    for (int tried = 1; tried <= kMostMends; ++tried) {
        const WalkStop stop = find_walk_stop(draft, map, options);
        if (stop.kind == WalkStop::kCrossed) return true;
        if (stop.kind == WalkStop::kNowhere) return false;
        if (stop.kind != WalkStop::kLowStep) window = {};

        bool opened = false;
        if (stop.kind == WalkStop::kLowStep) opened = open_low_step(draft, stop.low_step, window);
        if (stop.kind == WalkStop::kTrap) opened = open_trap(draft, stop.trap);
        ++draft.facts.blocked_fixes;
        if (opened) continue;
        for_each_wall_cell(draft, stop.furthest, [&](int row, int x) { open_cell(draft, row, x); });
        if (tried == kMostMends) ++draft.facts.still_blocked;
    }
    // The last try's opening or carve may or may not have been enough. A step that he cannot climb fails the stage
    // as surely as a wall, whether or not he gets round it.
    return find_walk_stop(draft, map, options).kind == WalkStop::kCrossed;
}

void trace_kind(const Draft& draft) {
    if (!kFindKind.present()) return;
    const auto kind = std::strtoul(kFindKind.text().c_str(), nullptr, 16);
    for (int screen = 0; screen < draft.screens; ++screen) {
        for (const ObjectEntry& entry : screen_entries(draft.lists[screen])) {
            if (entry.kind != kind) continue;
            base::trace("kind %02x: level %d screen %d of %d x %02x y %02x\n", entry.kind, draft.base.level, screen,
                        draft.screens, entry.x, entry.y);
        }
    }
}

}  // namespace

void carve_passage(Draft& draft) {
    if (draft.plan.arena || (draft.plan.water() && draft.plan.castle_level == 0)) return;
    constexpr std::array kStartColumns{0, 1, 2, 3};
    Cell furthest{-1, -1};
    for (int tried = 0; tried < kMostCarves; ++tried) {
        const std::vector<Cell> reached = hop_reach(draft.cells, draft.table(), kStartColumns);
        if (!reached.empty()) furthest = *std::ranges::max_element(reached, {}, &Cell::column);
        if (furthest.column >= goal_column(draft)) return;
        ++draft.facts.blocked_fixes;
        for_each_wall_cell(draft, furthest, [&](int row, int x) {
            if (draft.table().blocking(draft.cells.get(row, x))) draft.erase(row, x);
        });
    }
    ++draft.facts.still_blocked;
    if (kBlockDebug.present()) {
        base::trace("blocked at column %d row %d of %d (gen1 %d)\n", furthest.column, furthest.row, draft.columns(),
                    draft.end_column);
    }
}

bool mend_walk(Draft& draft) {
    trace_kind(draft);
    if (!draft.plan.run_land()) return true;
    if (!kNotchOld.present()) fill_notches(draft);
    return mend_steps_and_traps(draft);
}

}  // namespace stagegen
