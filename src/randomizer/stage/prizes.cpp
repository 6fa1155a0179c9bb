/*
 * Adds bags and boxes to a stage whose floor is already laid. Shapes are dressed first, then gaps,
 * and a run stage on land is last topped up with bags at random places until it matches the
 * density of its base level. The top-up counts the bags already on the stage, so it has to come
 * after the other two. Floors are row numbers that grow downward, so `floor - 3` lies three rows
 * above the floor.
 */
#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"
#include "randomizer/stage/scenery.h"

namespace stagegen {
namespace {

// An occupied cell keeps its block, and the prize is silently left out.
void put_if_empty(Draft& draft, int row, int x, int number) {
    if (draft.empty(row, x)) draft.cells.set(row, x, number);
}

/// The column under a shape where a bag may hide.
int nook(const Shape& shape) {
    // With a depth of 1, a shape six wide at column 20 hides its bag at column 24 when it is open
    // to the right, and at column 21 in the default case.
    const int depth = shape.wide() ? 2 : 1;
    switch (shape.kind) {
        case Shape::kMound: return shape.column + shape.width / 2;
        case Shape::kOpenRight: return shape.column + shape.width - 1 - depth;
        default: return shape.column + depth;
    }
}

bool plant_on_shape(Draft& draft, const Shape& shape, int top) {
    // A mound eight wide that does not count as wide has a margin of 2 and so 4 usable columns. A
    // cluster three wide may then start 2 or 3 columns in.
    const int margin = shape.kind != Shape::kMound ? 1 : shape.wide() ? 4 : 2;
    const int usable = shape.width - 2 * margin;
    for (int tried = 0; tried < 4 && !draft.analysis.resting_clusters.empty(); ++tried) {
        const BlockGrid& cluster = draft.rng.pick(draft.analysis.resting_clusters);
        // Skipping clusters that are too wide or too tall keeps the range of the next draw at 1 or
        // more and the cluster's top row at 1 or more. A skipped cluster still uses up one of the
        // four tries.
        if (cluster.columns > usable || cluster.rows >= top) continue;
        const int left = shape.column + margin + draft.rng.below(usable - cluster.columns + 1);
        if (place_cluster(draft, cluster, {top - cluster.rows, left})) return true;
    }
    return false;
}

void dress_shape(Draft& draft, const Shape& shape) {
    ++draft.facts.features;
    const int deck = shape.floor - Shape::kRise;
    // This is the row that a cluster rests on: its lowest blocks go to `top - 1`. A mound's top
    // lies one or two rows above the deck height.
    const int top = shape.kind == Shape::kMound ? std::max(deck - (shape.wide() ? 2 : 1), 1) : deck;
    if (draft.analysis.has_bags && !draft.rng.one_in(4)) put_if_empty(draft, shape.floor - 1, nook(shape), block::kBag);
    // The box is a fallback for a shape that got no cluster. It leaves two rows free below it, and
    // the coin is tossed last, so a shape that fails an earlier test takes no draw for it.
    if (!plant_on_shape(draft, shape, top) && builds_boxes(draft) && top > 2 && draft.rng.coin()) {
        const Cell box{top - 3, shape.column + (shape.width - 1) / 2};
        if (draft.clear(box.row, box.column)) draft.cells.set(box, block::kQuestionBox);
    }
}

/// An arc of bags along the jump over a short gap. Returns the gap's width when it has one, else 0.
int bridge_with_bags(Draft& draft, int first, int floor) {
    int width = 0;
    while (first + width < draft.end_column && draft.column(first + width).pit) ++width;
    // Besides a gap of unsuitable width, this refuses one that runs into the end column or whose
    // far bank is more than one row higher. From floor 10 a far floor of 9 will do, but 8 will
    // not.
    if (!base::within(width, 2, 5) || first + width >= draft.end_column ||
        draft.column(first + width).floor < floor - 1) {
        return 0;
    }
    for (int i = 0; i < width; ++i) {
        // For a gap four wide beside floor 10 the bags go to rows 8, 7, 7 and 8.
        const int row = floor - (i == 0 || i == width - 1 ? 2 : 3);
        if (row > 1 && draft.clear(row, first + i)) draft.cells.set(row, first + i, block::kBag);
    }
    return width;
}

void dress_gaps(Draft& draft) {
    for (int x = 6; x < draft.end_column - 6; ++x) {
        // A gap is handled once, at its first column, where the column before it still has the
        // floor to measure from.
        if (!draft.column(x).pit || draft.column(x - 1).pit) continue;
        const int floor = draft.column(x - 1).floor;
        if (builds_boxes(draft) && draft.rng.one_in(3)) {
            const Area boxes{floor - 3, x, 1, 2};
            if (boxes.top > 1 && draft.clear(boxes)) draft.cells.fill(boxes, block::kStarBox);
        } else if (draft.analysis.has_bags && !draft.rng.coin()) {
            // This moves on to the far bank, which is no pit, so the loop's own step skips no gap.
            // After a refusal it adds 0.
            x += bridge_with_bags(draft, x, floor);
        }
    }
}

/// Returns how many bags it placed, at most `missing`.
int scatter_bags(Draft& draft, int missing) {
    const int left = kScreenColumns + draft.rng.below(draft.end_column - 19);
    // Capping the count at what is missing keeps the total from passing the target.
    const int count = std::min(draft.rng.one_in(3) ? draft.rng.below(2) + 2 : 1, missing);
    const int height = draft.rng.below(3) + 2;
    const int floor = draft.column(left).floor;
    const int row = floor - height;
    const auto is_level = [=](const Column& column) {
        return !column.pit && !column.reserved && column.floor == floor;
    };
    // The first area reaches from the bags down to the row above the floor. The second keeps a
    // free cell at either side of the row and a free row above it.
    if (row <= 1 || !draft.all_columns(left, count, is_level) || !draft.clear({row, left, height, count}) ||
        !draft.clear({row - 1, left - 1, 2, count + 2})) {
        return 0;
    }
    draft.cells.fill({row, left, 1, count}, block::kBag);
    return count;
}

/// A stage pays as well, screen for screen, as its base level.
void top_up_bags(Draft& draft) {
    // A base level of 160 columns with 20 bags has 2 for every 16 columns. A stage that ends at
    // column 120 then aims for 2 * 120 / 16 = 15.
    const double per_screen = draft.analysis.counts[block::kBag] * 16.0 / draft.base.columns();
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative; the stages of a seed rest on it
    const int target = static_cast<int>(per_screen * draft.end_column * 0.0625 + 0.5);
    int bags = count_blocks(draft.cells, {0, 0, kRows, draft.end_column})[block::kBag];
    // A try may place nothing, so the cap ends the search on a stage with too little room.
    for (int tried = 0; tried < 600 && bags < target; ++tried) bags += scatter_bags(draft, target - bags);
}

}  // namespace

void place_prizes(Draft& draft) {
    for (const Shape& shape : draft.shapes) dress_shape(draft, shape);
    dress_gaps(draft);
    if (draft.plan.run_land() && draft.analysis.has_bags) top_up_bags(draft);
}

}  // namespace stagegen
