/*
 * Walks the floor from left to right and builds boxes, rocks, bags and clusters on level ground.
 * At each suitable column a roll chooses a feature, whose `try_` function checks the room and may
 * hand over to another that asks for less or for something else. A feature that goes through
 * `built` moves the walk past itself and bars its own kind for a screen's width. A cooldown then
 * leaves a few columns before the next roll.
 */
#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"
#include "randomizer/stage/scenery.h"

namespace stagegen {
namespace {

using block::kBag;
using block::kQuestionBox;
using block::kRock;
using block::kSkullBox;
using block::kStarBox;

constexpr std::array<std::array<int, 3>, 4> kBoxRows{{
    {kStarBox, kQuestionBox, kStarBox},
    {kStarBox, kStarBox, kStarBox},
    {kQuestionBox, kSkullBox, kQuestionBox},
    {kStarBox, kSkullBox, kStarBox},
}};

// The last name is no feature but their number, and sizes `next_allowed`.
enum Feature { kSetPiece, kBoxStack, kBoxRow, kPillar, kHouse, kStair, kFloatingBag, kFeatureKinds };

/// The walk along the floor. Each `try_` function builds at its column and tells whether it did.
struct Walk {
    Draft& draft;
    int brick = kNoBlock;
    // Columns before this one get no features.
    int x = 18;
    int floor = 0;
    int run = 0;  ///< Level columns from here on, counted up to six.
    std::array<int, kFeatureKinds> next_allowed{};

    bool boxes() const { return builds_boxes(draft); }
    bool rocks() const { return draft.analysis.has_rocks && draft.plan.outdoors(); }
    bool bags() const { return draft.analysis.has_bags; }
    bool due(Feature feature) const { return x >= next_allowed[feature]; }

    /// The cells of `height` rows over the floor.
    Area over_floor(int height, int width) const { return {floor - height, x, height, width}; }
    void put(int up, int offset, int number) { draft.cells.set(floor - up, x + offset, number); }

    /// No kind of feature comes twice within a screen's width.
    void rest(Feature feature) { next_allowed[feature] = x + kScreenColumns; }

    // The rest must be set before `x` moves, so that it counts from the feature's left edge. The
    // loop in `place_ground_features` adds one more column after this width.
    bool built(Feature feature, int width) {
        rest(feature);
        ++draft.facts.features;
        x += width;
        return true;
    }
};

// Draws among the full, breakable blocks that the base level uses, boxes and backdrop left out.
// Failing those it takes the building block, then the first full ground block. The result is
// `kNoBlock` when nothing fits, and outside the land stages of a run, where no draw is made.
int choose_brick(Draft& draft) {
    if (!draft.plan.run_land()) return kNoBlock;
    const BlockTable& table = draft.table();
    std::vector<int> breakable;
    for (int number = 0; number < kBlockCount; ++number) {
        if (draft.analysis.counts[number] > 0 && table.full(number) && table.breakable(number) &&
            !block::is_box(number) && number != draft.backdrop()) {
            breakable.push_back(number);
        }
    }
    if (!breakable.empty()) return draft.rng.pick(breakable);
    if (const int built_with = building_block(draft.base, draft.analysis); built_with != kNoBlock) return built_with;
    const std::vector<int>& ground = draft.analysis.ground_blocks;
    const auto full = std::ranges::find_if(ground, [&](int number) { return table.full(number); });
    return full == ground.end() ? kNoBlock : *full;
}

bool is_building_land(const Column& column) { return !column.pit && !column.reserved && !column.shape; }

// Compares with `walk.floor`, which must be set for the current column first. Columns beyond the
// stage count as pit, so a stretch that runs over the edge is never level.
bool is_level(const Walk& walk, int first, int width) {
    return walk.draft.all_columns(
        first, width, [&](const Column& column) { return is_building_land(column) && column.floor == walk.floor; });
}

bool try_set_piece(Walk& walk) {
    const int width = place_set_piece(walk.draft, walk.brick, walk.x, walk.floor);
    if (width == 0) return false;
    ++walk.draft.structures;
    return walk.built(kSetPiece, width);
}

// The floor must be at row 8 or lower because seven rows of air are tested above it: at row 8 they
// begin at row 1. The boxes themselves reach only six rows up.
bool try_box_stack(Walk& walk) {
    if (!walk.boxes() || walk.run < 5 || walk.floor < 8 || !walk.due(kBoxStack) ||
        !walk.draft.clear(walk.over_floor(7, 6))) {
        return false;
    }
    for (const int offset : {0, 1}) {
        walk.put(3, offset, kStarBox);
        walk.put(5, offset + 3, kStarBox);
    }
    walk.put(6, 4, walk.bags() && walk.draft.rng.coin() ? kBag : kQuestionBox);
    return walk.built(kBoxStack, 6);
}

/// Returns the width of the drawn cluster when it was placed at `left`, else 0.
int rest_cluster(Walk& walk, int left) {
    // Callers must make sure that there is a cluster to pick. The draw is spent even when the
    // cluster does not fit.
    const BlockGrid& cluster = walk.draft.rng.pick(walk.draft.analysis.resting_clusters);
    // The cluster's bottom row comes to stand directly over the floor: with the floor at row 10, a
    // cluster of two rows starts at row 8.
    const bool placed =
        is_level(walk, left, cluster.columns) && place_cluster(walk.draft, cluster, {walk.floor - cluster.rows, left});
    return placed ? cluster.columns : 0;
}

// Sets up to three clusters side by side, with at most one column between them, in no more than
// six tries. A misfit uses up a try but leaves `left` in place, so another cluster may be drawn
// for the same spot. The walk itself does not advance, and the cooldown counts from the first
// cluster's column.
bool try_clusters(Walk& walk) {
    if (walk.draft.analysis.resting_clusters.empty()) return false;
    Rng& rng = walk.draft.rng;
    const int wanted = rng.one_in(3) ? 1 : rng.below(3) + 1;
    int placed = 0;
    int left = walk.x;
    for (int tried = 0; tried < 6 && placed < wanted; ++tried) {
        const int width = rest_cluster(walk, left);
        if (width == 0) continue;
        left += width + rng.below(2);
        ++placed;
    }
    return placed > 0;
}

bool try_floating_bag(Walk& walk) {
    if (!walk.bags() || !walk.due(kFloatingBag)) return false;
    if (!walk.draft.clear(walk.floor - walk.draft.rng.below(3) - 2, walk.x)) return false;
    // The cell just tested lies two to four rows up and is clear, so the search down from four
    // must stop there at the latest. If the test was two up and only the fourth row is taken, the
    // bag goes three up.
    int up = 4;
    while (!walk.draft.clear(walk.floor - up, walk.x)) --up;
    walk.put(up, 0, kBag);
    walk.rest(kFloatingBag);
    return true;
}

// From the box row on, a feature that does not fit hands over to the one declared before it.

bool try_one_cluster(Walk& walk) {
    return walk.draft.analysis.resting_clusters.empty() ? try_floating_bag(walk) : rest_cluster(walk, walk.x) != 0;
}

bool try_stair(Walk& walk) {
    if (!walk.boxes() || walk.run < 5 || !walk.due(kStair) || !walk.draft.clear(walk.over_floor(3, 5))) {
        return try_one_cluster(walk);
    }
    // The rows are 5, 3 and 1 boxes wide, each one column further in on both sides than the row
    // below.
    for (int step = 0; step < 3; ++step) {
        walk.draft.cells.fill({walk.floor - 1 - step, walk.x + step, 1, 5 - 2 * step}, kStarBox);
    }
    return walk.built(kStair, 6);
}

bool try_house(Walk& walk) {
    // The stair needs boxes and an even longer level run, so it is passed over here. Rocks are not
    // tested: both callers have done so before they come here.
    if (!walk.boxes() || walk.run < 4) return try_one_cluster(walk);
    if (!walk.due(kHouse) || !walk.draft.clear(walk.over_floor(3, 4))) return try_stair(walk);
    walk.draft.cells.fill(walk.over_floor(3, 4), kRock);
    // Two of the four draws leave the question box beside a rock, and so does the draw for bags
    // where the level has none.
    const int contents = walk.draft.rng.below(4);
    std::array inside{kQuestionBox, kRock};
    if (contents == 1 && walk.bags()) inside = {kBag, kBag};
    if (contents == 2) inside = {kStarBox, kQuestionBox};
    walk.put(2, 1, inside[0]);
    walk.put(2, 2, inside[1]);
    return walk.built(kHouse, 5);
}

bool try_pillar(Walk& walk) {
    Draft& draft = walk.draft;
    if (!walk.rocks()) return try_stair(walk);
    if (!draft.column(walk.x).joined || !walk.due(kPillar) || !draft.clear(walk.over_floor(4, 1)))
        return try_house(walk);
    // The cap matches the four rows tested above. An allowance of 1 gives a height of 2 or 3,
    // while an allowance of 4 draws 2 to 6 and turns 5 and 6 into 4.
    const int height = std::min(draft.rng.below(draft.plan.allowance() + 1) + 2, 4);
    draft.cells.fill(walk.over_floor(height, 1), kRock);
    return walk.built(kPillar, 2);
}

bool try_box_row(Walk& walk) {
    if (!walk.boxes() || walk.run < 3 || !walk.due(kBoxRow) || !walk.draft.clear({walk.floor - 4, walk.x, 1, 3})) {
        return try_pillar(walk);
    }
    int offset = 0;
    for (const int number : walk.draft.rng.pick(kBoxRows)) walk.put(4, offset++, number);
    return walk.built(kBoxRow, 3);
}

bool try_feature(Walk& walk) {
    const int roll = walk.draft.rng.below(100);
    const bool fort = walk.draft.plan.style == kFort;
    // A set piece that is not yet due lets the roll fall through to the ranges below: outside a
    // fort, 63 then tries clusters. One that is due but finds no room ends the attempt.
    if (base::within(roll, fort ? 50 : 62, fort ? 85 : 77) && walk.due(kSetPiece)) return try_set_piece(walk);
    if (roll < 10) return try_box_row(walk);
    if (roll < 16) return try_pillar(walk);
    if (roll < 20 && walk.rocks()) return try_house(walk);
    if (roll < 25) return try_stair(walk);
    if (roll < 30) return try_one_cluster(walk);
    if (roll < 36) return try_floating_bag(walk);
    if (base::within(roll, 40, 65)) return try_clusters(walk);
    return base::within(roll, 78, 85) && try_box_stack(walk);
}

}  // namespace

void place_ground_features(Draft& draft) {
    // Whatever stands where the profile left air counts as built, even the canopy of the level that has one.
    const auto built_on = [&](int row, int x) {
        return !draft.empty(row, x) && draft.planned.get(row, x) == draft.backdrop();
    };
    int cooldown = 0;
    for (Walk walk{draft, choose_brick(draft)}; walk.x < draft.end_column - 6; ++walk.x) {
        // Keeps the first two columns after a pit free, so that a jump has somewhere to land.
        const bool just_landed = draft.column(walk.x - 1).pit || draft.column(walk.x - 2).pit;
        if (walk.x < cooldown || just_landed || !is_building_land(draft.column(walk.x))) continue;
        walk.floor = draft.column(walk.x).floor;
        walk.run = 0;
        while (walk.run < 6 && is_level(walk, walk.x + walk.run, 1)) ++walk.run;

        // A column that already carries something gets the longer pause of 2 to 5 columns even
        // when no feature was built; a bare one gets 1 or 2. After a box row at column 40 the walk
        // stands at 43, and the next roll comes at column 45 at the earliest.
        const bool busy = try_feature(walk) || any_cell({0, walk.x, kRows, 1}, built_on);
        cooldown = walk.x + (busy ? draft.rng.below(4) + 2 : draft.rng.below(2) + 1);
    }
}

}  // namespace stagegen
