/*
 * Lays out the floor of a run stage as one row number per column, from left to right. A cursor
 * carries the current column and floor from step to step, and each step picks up where the last
 * one left off. Fixed columns are settled first; elsewhere the progress along the stage decides
 * between a start, a random middle step, one marker and an ending. Two corrections follow once the
 * profile is full: stairs up to a high end and, on water, a shore. Rows grow downward, so a
 * smaller floor is higher ground.
 */
#include "randomizer/stage/laying.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

/// A roll of 0 to 99 takes the first kind of step that it is below.
struct Odds {
    // The four limits are cumulative. With 34, 56, 84 and 96, stretches get 34 rolls in a hundred,
    // gaps 22, height changes 28 and shapes 12, and the last 4 give plain ground.
    int stretch, gap, height, shape;
    int wide_gap_one_in;
};

// The rows are indexed by style, so their order has to match the style constants from kPlain to
// kFort.
constexpr Odds kOddsByStyle[] = {
    {34, 56, 84, 96, 4},  // plain
    {15, 72, 90, 96, 2},  // the sky
    {20, 35, 55, 96, 4},  // caves
    {25, 45, 85, 92, 4},  // a fort
};

constexpr int kWaterBankOdds = 80;
// The smallest row that height changes and sky platforms may use.
constexpr int kHighestFloor = 4;
constexpr int kApproachColumns = 4;  ///< Level ground before the end column.

struct Layer : Cursor {
    const Plan& plan = draft.plan;
    Rng& rng = draft.rng;
    const bool flat = draft.analysis.flat;
    // Members are initialised in the order of declaration. This one has to stay above `end_floor`,
    // which reads it, just as `plan` has to stay above `odds`.
    const int usual_floor = draft.analysis.usual_floor;
    const int end_floor = stage_ground_row(draft.cells, draft.table(), draft.end_column, usual_floor);
    const int approach = draft.end_column - kApproachColumns;
    // At least 1, so that `progress` does not divide by zero on a short stage.
    const int span = std::max(draft.end_column - 20, 1);
    /// The stage's gaps are no wider than the base level's own.
    const int widest_gap = std::clamp(draft.analysis.longest_low_run, 2, 4);
    // A style outside the table uses the odds of a plain stage.
    const Odds odds = kOddsByStyle[base::within(plan.shown_style(), kPlain, kFort) ? plan.shown_style() : kPlain];
    bool after_stretch = false;

    float progress() const { return static_cast<float>(column - kScreenColumns) / static_cast<float>(span); }
    bool has_room(int columns) const { return column + columns < approach; }
    int short_gap() const { return std::min(widest_gap, plan.allowance() + 1); }
};

void lay_plain(Layer& layer) { lay_ground(layer, layer.rng.below(4) + 4); }

void lay_start(Layer& layer) {
    if (layer.rng.one_in(3) && layer.floor > 5 && !layer.flat) --layer.floor;
    lay_ground(layer, layer.rng.below(4) + 4, layer.flat);
}

/// The stage's one big moment, about two thirds of the way: a wide gap or the widest stretch.
void lay_marker(Layer& layer) {
    lay_ground(layer, 2);
    const bool water = layer.plan.water();
    // Past stage 0 and on land, a coin may choose a gap of 7 to 9 columns. A flat stage gets a
    // short gap in its place, though the wide width has been drawn by then.
    if (!water && layer.plan.stage >= 1 && layer.has_room(layer.widest_gap + 12) && layer.rng.coin()) {
        const int wide = layer.rng.below(3) + 7;
        lay_gap(layer, layer.flat ? layer.short_gap() : wide, !layer.flat);
        return;
    }
    // The result is kept so that a middle step right after the marker does not lay a second
    // stretch. If no stretch could be placed, a short gap stands in for it on land.
    layer.after_stretch = place_cut_stretch(layer, true);
    if (!layer.after_stretch && !water && layer.has_room(layer.widest_gap + 6)) lay_gap(layer, layer.short_gap());
}

// Goes down one or two rows but stops at the usual floor: from 10 with a usual floor of 11, both
// draws give 11.
void step_down(Layer& layer) { layer.floor = std::min(layer.floor + layer.rng.below(2) + 1, layer.usual_floor); }

void lay_ending(Layer& layer) {
    if (layer.floor < layer.usual_floor) step_down(layer);
    // A flat stage climbs towards a higher end by at most two rows here: floor 11 with an end
    // floor of 6 becomes 9.
    if (layer.flat && layer.end_floor < layer.floor) layer.floor = std::max(layer.floor - 2, layer.end_floor);
    lay_ground(layer, layer.rng.below(4) + 3, false);
}

void lay_bank(Layer& layer) {
    // From floor 11 the top lies at row 7, 8 or 9. A bank five wide with its top at 8 has floors
    // 10, 8, 8, 8, 10, the shoulders serving as steps. `layer.floor` stays as it was, so the next
    // step goes on from the old level.
    const int top = std::max(5, layer.floor - layer.rng.below(3) - 2);
    const int width = layer.rng.below(4) + 5;
    for (int i = 0; i < width; ++i) {
        const bool shoulder = i == 0 || i == width - 1;
        layer.draft.profile[layer.column++].floor = shoulder ? std::max(top, layer.floor - 1) : top;
    }
}

void lay_sky_platforms(Layer& layer) {
    lay_ground(layer, 1);
    // One gap spans all the platforms. From column 40 the first starts at 43; if it is 3 wide,
    // `end` is 48, and the gap is 8 wide when no other follows. A further platform starts at 48 or
    // 49, two or three columns past the last.
    int start = layer.column + 3;
    int end = start;
    int remaining = layer.rng.below(3) + 2;
    do {
        const int width = layer.rng.coin() ? 4 : 3;
        const int row = std::max(kHighestFloor, layer.floor - layer.rng.below(3));
        layer.draft.floaters.push_back({start, width, row, 2});
        end = start + width + 2;
        start = end + layer.rng.below(2);
    } while (--remaining > 0 && start + 10 < layer.approach);
    lay_gap(layer, end - layer.column);
}

void lay_some_gap(Layer& layer) {
    const bool early = layer.progress() < 0.4f;
    // Widths run from 2 up to `widest`, so a limit of 4 gives 2, 3 or 4. The inner maximum keeps
    // the draw's range positive, and a limit of 1 still gives 2.
    const auto lay_up_to = [&](int widest) { lay_gap(layer, layer.rng.below(std::max(widest - 1, 1)) + 2); };
    // In the tests below, the roll for a wide gap is taken before `flat` is looked at, so a flat
    // stage with room uses up that draw too. Swapping the two would shift all later draws.
    if (layer.plan.stage == 0) {
        lay_up_to(layer.plan.allowance() + (early ? 0 : 1));
    } else if (!layer.has_room(layer.widest_gap + 10) || !layer.rng.one_in(layer.odds.wide_gap_one_in) || layer.flat) {
        lay_up_to(layer.short_gap() - (early ? 1 : 0));
    } else if (layer.plan.style == kSky && layer.has_room(22) && layer.floor > 5) {
        lay_sky_platforms(layer);
    } else {
        lay_gap(layer, layer.rng.below(3) + 7, true);
    }
}

void lay_height_change(Layer& layer) {
    const int raised = layer.usual_floor - layer.floor;
    // Ground two or more rows above the usual floor comes back down, and ground one row above it
    // does so on a coin toss. Otherwise it rises by one or two rows.
    if (raised > 1 || (raised == 1 && layer.rng.coin())) {
        step_down(layer);
    } else {
        layer.floor = std::max(layer.floor - (layer.rng.one_in(4) ? 2 : 1), kHighestFloor);
    }
    // This overrides the result after the draws are taken, so the generator advances as it would
    // without it.
    if (layer.plan.island_fix()) layer.floor = layer.usual_floor;
    lay_ground(layer, layer.rng.below(5) + 4, false);
}

void lay_shape(Layer& layer) {
    // The cast relies on the kinds of shape being numbered 0 to 3.
    const auto kind = static_cast<Shape::Kind>(layer.rng.below(4));
    const int width =
        kind == Shape::kMound ? layer.rng.below(4) + 7 : layer.rng.below(3) + (kind == Shape::kOpenBoth ? 8 : 6);
    // The lead-in, the widest shape and the run-out take 2 + 10 + 3 = 15 columns, within the 16
    // that `lay_middle` asks for.
    lay_ground(layer, 2);
    layer.draft.shapes.push_back({kind, layer.column, width, layer.floor});
    // The profile holds the raised deck of an open shape but the plain ground under a mound. The
    // recorded shape keeps the ground's floor in both cases.
    const int floor = kind == Shape::kMound ? layer.floor : layer.floor - Shape::kRise;
    for (int i = 0; i < width; ++i) layer.draft.profile[layer.column++] = {.floor = floor, .shape = true};
    lay_ground(layer, 3);
}

void lay_middle(Layer& layer, bool after_stretch) {
    // A kind that its roll selects but that does not fit falls through to the later tests. On a
    // plain stage a roll of 40 means a gap, but without room for one it becomes a height change.
    const int roll = layer.rng.below(100);
    const bool water = layer.plan.water();
    if (roll < layer.odds.stretch) {
        // Two stretches do not follow each other directly: right after one, this lays three to
        // five columns of ground.
        layer.after_stretch = !after_stretch && place_cut_stretch(layer, false);
        if (!layer.after_stretch) lay_ground(layer, layer.rng.below(3) + 3);
    } else if (water && roll < kWaterBankOdds && layer.has_room(8)) {
        lay_bank(layer);
    } else if (!water && roll < layer.odds.gap && layer.has_room(layer.widest_gap + 5)) {
        lay_some_gap(layer);
    } else if (roll < layer.odds.height) {
        lay_height_change(layer);
    } else if (layer.plan.outdoors() && !layer.flat && roll < layer.odds.shape && layer.floor > 6 &&
               layer.has_room(16)) {
        lay_shape(layer);
    } else {
        lay_plain(layer);
    }
}

/// The first screen, the approach to the end and the copied screens take no draws.
bool lay_fixed_column(Layer& layer) {
    Column& column = layer.draft.profile[layer.column];
    // Reserved columns are tested first, so copied terrain keeps its own ground even on the first
    // screen or in the approach.
    if (column.reserved) {
        column.floor = stage_ground_row(layer.draft.cells, layer.draft.table(), layer.column, layer.usual_floor);
    } else if (layer.column < kScreenColumns || layer.column >= layer.approach) {
        column.floor = layer.column < layer.approach ? layer.usual_floor : layer.end_floor;
        column.joined = true;
    } else {
        return false;
    }
    // The cursor takes over this floor, so the next drawn step continues from the fixed ground.
    layer.floor = column.floor;
    ++layer.column;
    return true;
}

/// Builds stairs up to an end screen that lies too high to jump to.
void smooth_approach(Draft& draft) {
    for (int x = draft.end_column - kApproachColumns - 1; x >= 5; --x) {
        int& floor = draft.profile[x].floor;
        const int next = draft.profile[x + 1].floor;
        // Going left from a floor of 4, a run of floors at 11 becomes 6, 8 and 10, where the
        // remaining difference of 1 ends the stairs. A gap ends them too.
        if (floor == kNoFloor || floor - next < 3) break;
        floor = next + 2;
    }
}

/// The shore at which a water stage ends.
void raise_shore(Draft& draft) {
    constexpr std::array kShoreRows{8, 5, 2, 0};
    int x = draft.columns() - static_cast<int>(kShoreRows.size());
    for (const int row : kShoreRows) {
        Column& column = draft.profile[x++];
        // Ground that is already higher stays so. The assignment also resets the column's other
        // fields, so a pit here becomes shore.
        if (!column.reserved) column = {.floor = std::min(column.floor, row)};
    }
}

}  // namespace

void lay_profile(Draft& draft) {
    Layer layer{{draft, 0, draft.analysis.usual_floor}};
    // The marker falls due after 60 to 74 percent of the span. This draw comes before all those of
    // the steps.
    const int marker_column = layer.span * (draft.rng.below(15) + 60) / 100 + kScreenColumns;
    bool marker_laid = false;
    while (layer.column < draft.columns()) {
        if (lay_fixed_column(layer)) continue;
        // Reading the flag also clears it, so a stretch affects just the one step after it.
        const bool after_stretch = std::exchange(layer.after_stretch, false);
        if (layer.progress() < 0.12f) {
            // `marker_laid` is touched once the column is reached. The first time it is still
            // false and the marker is laid; after that the test fails and control passes on to the
            // ending or the middle.
            lay_start(layer);
        } else if (layer.column >= marker_column && !std::exchange(marker_laid, true)) {
            lay_marker(layer);
        } else if (layer.progress() > 0.88f) {
            lay_ending(layer);
        } else {
            lay_middle(layer, after_stretch);
        }
    }
    // Both corrections need the finished profile, as the stairs are worked out from right to left.
    smooth_approach(draft);
    if (draft.plan.water()) raise_shore(draft);
}

}  // namespace stagegen
