/*
 * Places ready-made scenery: clusters cut from the base level, and set pieces built from
 * rectangular parts. Either kind is tested in full before its first cell is written, so a refusal
 * leaves the blocks as they were and the caller can try something else. Clusters are judged by
 * free space and by how their edges suit the neighbouring blocks, set pieces by the floor of the
 * columns under them.
 */
#include "randomizer/stage/scenery.h"

#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

constexpr int kBrick = kNoBlock;  ///< In a part: whichever block the stage builds with.

// `height` counts from the floor up to the part's top row, and `offset` from the left edge of the
// piece.
struct Part {
    int height = 0;
    int offset = 0;
    int width = 0;
    int rows = 0;  ///< 0 reaches down to the ground.
    int block = kBrick;

    Area area(int column, int floor) const {
        // Over floor 11 at column 20, a part {3, 1, 4, 1} covers row 8 from column 21 to 24. With
        // `rows` at 0 it would fill rows 8 to 10, down to the ground.
        return {floor - height, column + offset, rows == 0 ? height : rows, width};
    }
};

struct SetPiece {
    int width = 0;
    std::vector<Part> parts;
    bool is_gate = false;  ///< The hero has to climb over it.
};

// Parts are laid in order and may overlap, so a box or bag has to follow the bar that it is set
// into.
const std::array<SetPiece, 5> kSetPieces{{
    {6, {{3, 1, 4, 1}, {3, 2, 1, 1, block::kQuestionBox}}},
    {8, {{3, 0, 3, 1}, {6, 4, 3, 1}, {7, 5, 1, 1, block::kBag}}},
    {6, {{2, 0, 1, 0}, {2, 4, 1, 0}, {3, 0, 5, 1}, {4, 2, 1, 1, block::kStarBox}}, true},
    {8, {{1, 0, 1, 0}, {2, 1, 1, 0}, {3, 3, 4, 1}, {6, 4, 2, 1, block::kQuestionBox}}},
    {8, {{3, 0, 2, 1}, {3, 5, 2, 1}, {5, 3, 1, 1, block::kBag}}},
}};

bool part_fits(const Draft& draft, const Part& part, int column, int floor) {
    const Area area = part.area(column, floor);
    // A box needs its top at row 4 or lower, other parts at row 2 or lower.
    if (area.top < 2 || (block::is_box(part.block) && (area.top <= 3 || !builds_boxes(draft))) ||
        (part.block == block::kBag && !draft.analysis.has_bags)) {
        return false;
    }
    const auto suits = [&](const Column& under) {
        if (under.pit || under.reserved) return false;
        // A part that stands needs level ground at exactly this floor. A hanging one needs two
        // free rows under it: over floor 11 a bar at row 8 fits, as 8 + 1 + 1 is below 11, but one
        // at row 9 does not.
        return part.rows == 0 ? !under.shape && under.floor == floor : area.top + area.rows + 1 < under.floor;
    };
    // The area starts one row higher than the part, so the cells on top of it must be clear as
    // well.
    return draft.all_columns(area.left, area.columns, suits) &&
           draft.clear({area.top - 1, area.left, area.rows + 1, area.columns});
}

bool piece_fits(const Draft& draft, const SetPiece& piece, int column, int floor) {
    if (piece.is_gate) {
        const Column& before = draft.column(column - 1);
        const Column& after = draft.column(column + piece.width - 1);
        if (column <= 0 || (before.floor > floor && after.floor < floor) || before.shape || after.shape) return false;
    }
    return column + piece.width < draft.end_column - 4 &&
           std::ranges::all_of(piece.parts, [&](const Part& part) { return part_fits(draft, part, column, floor); });
}

bool needs_ground(const Draft& draft, const BlockGrid& cluster) {
    return std::ranges::any_of(cluster.cells,
                               [&](int number) { return number == block::kBag || draft.table().solid(number); });
}

/// The top row for a cluster that has to be within reach of the floor; not positive when there is none.
int row_over_floor(Draft& draft, const BlockGrid& cluster, int left) {
    // The smallest row is the highest ground under the cluster, and that is what it has to clear.
    // If no column has a floor, the result is 0 and no draw is taken.
    int floor = kNoFloor;
    for (int x = left; x < left + cluster.columns; ++x) floor = std::min(floor, draft.column(x).floor);
    // Leaves two or three rows free: a cluster two rows high over floor 11 starts at row 7 or 6.
    return floor == kNoFloor ? 0 : floor - cluster.rows - draft.rng.below(2) - 2;
}

}  // namespace

bool place_cluster(Draft& draft, const BlockGrid& cluster, Cell at) {
    if (!draft.clear({at.row, at.column, cluster.rows, cluster.columns}) ||
        !shape_seams_fit(cluster, at, draft.cells, draft.table(), draft.analysis.beside, draft.backdrop())) {
        return false;
    }
    for_each_cell(cluster.whole(), [&](int row, int column) {
        const int number = cluster.get(row, column);
        // Holes in the cluster leave the stage's own cells untouched.
        if (number != kNoBlock) draft.cells.set(at.row + row, at.column + column, number);
    });
    return true;
}

int place_set_piece(Draft& draft, int brick, int column, int floor) {
    if (brick == kNoBlock) return 0;
    // The indices have to match the size of `kSetPieces`. The first piece in shuffled order that
    // fits is built, and its width is returned; 0 means that none was.
    std::array order{0, 1, 2, 3, 4};
    draft.rng.shuffle(order);
    for (const int index : order) {
        const SetPiece& piece = kSetPieces[index];
        if (!piece_fits(draft, piece, column, floor)) continue;
        for (const Part& part : piece.parts) {
            draft.cells.fill(part.area(column, floor), part.block == kBrick ? brick : part.block);
            // Marks the cells laid in the stage's brick. A box or bag laid over a bar clears the
            // mark again.
            draft.laid_marks.fill(part.area(column, floor), part.block == kBrick);
        }
        return piece.width;
    }
    return 0;
}

void hang_loose_clusters(Draft& draft) {
    if (draft.analysis.loose_clusters.empty() || draft.plan.castle_level != 0) return;
    const bool water = draft.plan.water();
    const int step = water ? 5 : 8;
    const int first_row = water ? 3 : 0;
    constexpr int kRowChoices = 4;
    int previous_row = -1;
    for (int x = 0; x + 2 < draft.columns(); x += step) {
        if (draft.rng.below(10) < 3) continue;
        const BlockGrid& cluster = draft.rng.pick(draft.analysis.loose_clusters);
        const int slack = std::max(step - cluster.columns, 0);
        // A cluster narrower than the step is shifted at random within it. The limit on the right
        // keeps its last column inside the stage.
        const int left = std::min(x + draft.rng.below(slack + 1), draft.columns() - cluster.columns - 1);
        const int choice = draft.rng.below(kRowChoices);
        // Avoids the row used last. In water, a choice of 3 gives row 6; if the previous cluster
        // hung there, the choice wraps round to 0 and gives row 3.
        int row = first_row + (first_row + choice == previous_row ? (choice + 1) % kRowChoices : choice);
        // On land, a cluster with bags or solid blocks is hung by the floor beneath it, which
        // replaces the row chosen above.
        if (!water && needs_ground(draft, cluster)) {
            row = row_over_floor(draft, cluster, left);
            if (row <= 0) continue;
        }
        if (draft.unreserved(left, cluster.columns) && place_cluster(draft, cluster, {row, left})) {
            // A cluster that was refused does not count as the previous one.
            previous_row = row;
        }
    }
}

}  // namespace stagegen
