/*
 * Gives the open ends of surfaces in an outdoor stage the end blocks that the base level itself
 * uses. cap_platforms has end_block pick the base level's usual block for each side, then walks
 * the stage's cells and replaces those with open air above and beside them, where takes_cap and
 * keeps_own_ends allow it.
 */
#include "base/log.h"
#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

constexpr int kUncappedLevel = 8;

const base::Switch kCapDebug{"VO_CAP_DEBUG", base::Switch::each_time};

/// The block with which the base level's platforms most often end on one side.
int end_block(const Draft& draft, int side) {
    const BlockGrid& blocks = draft.base.blocks;
    const auto is_end = [&](int row, int x, int number) {
        return number != draft.backdrop() && draft.table().full(number) && draft.table().inert(number) &&
               !draft.analysis.is_ground(number) && blocks.get(row - 1, x) == draft.backdrop() &&
               blocks.get(row, x + side) == draft.backdrop();
    };
    return most_common(count_blocks(blocks, blocks.whole(), is_end), 1);
}

/// For the end of a surface.
bool takes_cap(const Draft& draft, int row, int x) {
    const int number = draft.cells.get(row, x);
    if (draft.laid_marks.get(row, x) && draft.table().solid(number) && !block::is_box_or_bag(number)) return true;
    if (!draft.analysis.is_ground(number)) return false;
    // Ground counts only with something solid beneath it or a top mark on it. The bottom row is
    // tested first, so no row below the grid is looked up.
    if (row == kBottomRow || draft.solid(row + 1, x) || draft.top_marks.get(row, x)) return true;
    if (kCapDebug.present()) {
        base::trace("cap skipped level %d at %d,%d block %02x under %02x\n", draft.base.level, row, x, number,
                    draft.cells.get(row + 1, x));
    }
    return false;
}

/// The shop screen's and the set pieces' columns keep their own ends; the copied end screen takes caps like the rest.
bool keeps_own_ends(const Draft& draft, int x) { return draft.column(x).reserved && x < draft.end_column; }

}  // namespace

void cap_platforms(Draft& draft) {
    if (!draft.plan.outdoors() || draft.base.level == kUncappedLevel || draft.plan.island_fix()) return;
    int left_cap = end_block(draft, -1);
    int right_cap = end_block(draft, 1);
    // A base level that shows ends on one side only lends that block to both sides; with neither,
    // the stage stays as it is.
    if (left_cap == kNoBlock) left_cap = right_cap;
    if (right_cap == kNoBlock) right_cap = left_cap;
    if (kCapDebug.present()) base::trace("caps level %d: %d %d\n", draft.base.level, left_cap, right_cap);
    if (left_cap == kNoBlock) return;

    // The tests read the unchanged draft.cells while the caps go into a copy, so a cap set on one
    // cell cannot sway the verdict on another.
    BlockGrid capped = draft.cells;
    for_each_cell(draft.cells.whole(), [&](int row, int x) {
        const bool left_end = draft.empty(row, x - 1);
        const bool right_end = draft.empty(row, x + 1);
        if (!(left_end || right_end) || !draft.empty(row - 1, x) || keeps_own_ends(draft, x) ||
            !takes_cap(draft, row, x)) {
            return;
        }
        // A cell open on both sides has no single right cap, so it is replaced only when both caps
        // are the same block.
        if (left_end != right_end || left_cap == right_cap) capped.set(row, x, left_end ? left_cap : right_cap);
    });
    draft.cells = std::move(capped);
}

}  // namespace stagegen
