/*
 * Builds the platforms over the arena's island. `build_arena_platforms` picks the blocks and a
 * pattern that suits the island mode, paints the patches into empty cells, turns some of their top
 * blocks into boxes and finally removes blocks that hang too low. Choices come from the draft's
 * shared random generator, so adding, dropping or reordering a draw changes what follows. Patches
 * are given relative to the middle column and the usual floor row.
 */
#include "base/log.h"
#include "randomizer/level/addresses.h"
#include "randomizer/stage/arena.h"

namespace stagegen {
namespace {

using Pattern = std::vector<Patch>;

// Fields are rows up, offset, width and rows. `{3, -6, 3, 1}` is a bar three wide and one thick,
// three rows above the floor row, starting six columns left of the middle.
const std::array<Pattern, 6> kPatterns{{
    {{3, -6, 3, 1}, {3, 3, 3, 1}, {6, -2, 4, 1}},
    {{3, -7, 4, 1}, {5, -1, 2, 1}, {3, 3, 4, 1}, {7, -6, 2, 1}, {7, 4, 2, 1}},
    {{1, -3, 6, 0}, {2, -2, 4, 0}, {3, -1, 2, 0}, {3, -8, 2, 1}, {3, 6, 2, 1}},
    {{1, -8, 1, 0}, {2, -7, 1, 0}, {3, -6, 1, 0}, {5, -3, 6, 1}, {3, 5, 1, 0}, {2, 6, 1, 0}, {1, 7, 1, 0}},
    {{3, -7, 3, 1}, {5, -2, 4, 1}, {3, 4, 3, 1}, {8, -1, 2, 1}},
    {{1, -4, 1, 0}, {1, 3, 1, 0}, {3, -8, 3, 1}, {3, 5, 3, 1}, {5, -2, 4, 1}},
}};
constexpr int kStairsPattern = 3;  ///< Its steps would merge in a narrow level.
constexpr Patch kTerracePedestal{2, -1, 2, 0};

bool is_visible(const Draft& draft, int number) { return !same_patterns(draft.table(), number, draft.backdrop()); }

// Prefers visible breakable blocks that the base level uses and that are not boxes already.
// Failing that, it offers the commonest visible solid block, and the list is empty only if there
// is none.
std::vector<int> box_candidates(const Draft& draft) {
    std::vector<int> breakable;
    BlockCounts solid_counts{};
    for (int number = 0; number < kBlockCount; ++number) {
        if (draft.analysis.counts[number] == 0 || !draft.table().solid(number) || !is_visible(draft, number)) continue;
        solid_counts[number] = draft.analysis.counts[number];
        if (draft.table().breakable(number) && !block::is_box(number)) breakable.push_back(number);
    }
    const int fallback = most_common(solid_counts);
    if (breakable.empty() && fallback != kNoBlock) breakable.push_back(fallback);
    return breakable;
}

// The block the level builds with comes first, then the first full, plainly solid and visible
// ground block.
int hard_block(const Draft& draft) {
    if (const int built_with = building_block(draft.base, draft.analysis); built_with != kNoBlock) return built_with;
    for (const int number : draft.analysis.ground_blocks) {
        if (draft.table().full(number) && draft.table().flag(number) == kFlagSolid && is_visible(draft, number)) {
            return number;
        }
    }
    return kNoBlock;
}

PatchBlocks choose_blocks(Draft& draft) {
    PatchBlocks blocks{.hard = hard_block(draft)};
    const std::vector<int> candidates = box_candidates(draft);
    // Without candidates both box kinds stay `kNoBlock`. The two picks are independent and may be
    // the same block.
    if (!candidates.empty()) {
        blocks.first_box = draft.rng.pick(candidates);
        blocks.second_box = draft.rng.pick(candidates);
    }
    if (kKindsDebug.present()) {
        base::trace("arena kinds (level %d):", draft.base.level);
        for (const int number : candidates) {
            base::trace(" %02x(f%d t%x)", number, draft.table().flag(number), draft.table().quarters(number));
        }
        base::trace("\narena hard %02x\n", blocks.hard);
    }
    return blocks;
}

/// A low platform near the gap would make the jump over it impossible, so the gap is closed.
void close_gap_under(Draft& draft, const Pattern& pattern) {
    const Span island = island_span(draft);
    const auto crowds_gap = [&](const Patch& patch) {
        // Floating patches keep two columns from a gap, standing ones one. For `{3, 3, 3, 1}` the
        // columns from middle + 1 to middle + 7 must all have floor.
        const int margin = patch.rows == 0 ? 1 : 2;
        const int left = middle_column(draft) + patch.offset;
        // Clamped to the island, so that the pits beyond its ends do not count as a gap.
        const int first = std::max(left - margin, island.first);
        const int end = std::min(left + patch.width + margin, island.end);
        return (patch.rows == 0 || patch.rows_up <= 4) &&
               !draft.all_columns(first, end - first, [](const Column& column) { return !column.pit; });
    };
    if (std::ranges::none_of(pattern, crowds_gap)) return;
    // Works from left to right, so the second column of a gap copies the one just filled. The span
    // starts on a floored column, so a pit here always has a left neighbour to copy.
    for (int x = island.first; x < island.end; ++x) {
        if (!draft.profile[x].pit) continue;
        draft.profile[x] = draft.profile[x - 1];
        draft.cells.paste(draft.cells, {0, x - 1, kRows, 1}, {0, x});
        draft.ground.paste(draft.ground, {0, x - 1, kRows, 1}, {0, x});
    }
}

Pattern choose_pattern(Draft& draft) {
    if (draft.island_mode == IslandMode::Terraced) return {kTerracePedestal};
    if (draft.island_mode == IslandMode::Scattered) {
        Pattern over_islands;
        for (const Floater& floater : draft.floaters) {
            // Centres a patch two wide over the floater: one at middle - 2, four wide, gives
            // offset -1. Its rows up work out to three rows above the floater's own row.
            const int offset = floater.column + floater.width / 2 - middle_column(draft) - 1;
            // Painting scales a narrow level's offsets down again.
            over_islands.push_back(
                {draft.analysis.usual_floor - floater.row + 3, draft.plan.narrow ? offset * 4 / 3 : offset, 2, 1});
        }
        return over_islands;
    }
    int index = draft.rng.below(kPatterns.size());
    if (index == kStairsPattern && draft.plan.narrow) index = draft.rng.coin() ? 2 : 5;
    // Closing copies whole columns, so it has to happen before any patch is painted, or platform
    // blocks would be copied too.
    close_gap_under(draft, kPatterns[index]);
    return kPatterns[index];
}

/// Turns a few of the platforms' top blocks into boxes, their ends first, since those can be punched.
void place_boxes(Draft& draft, const PatchBlocks& blocks) {
    std::vector<Cell> tops;
    for_each_cell(spanning(4, kBottomRow, 0, draft.columns() - 1), [&](int row, int x) {
        if (!draft.empty(row, x) && !draft.ground.get(row, x) && draft.empty(row - 1, x)) tops.push_back({row, x});
    });
    draft.rng.shuffle(tops);
    // The stable partition keeps the shuffled order within both groups, so the choice among open
    // ends remains random.
    std::stable_partition(tops.begin(), tops.end(), [&](Cell top) {
        return draft.empty(top.row, top.column - 1) || draft.empty(top.row, top.column + 1);
    });
    // Keeps at most four or five tops; fewer are kept when the platforms offer fewer.
    tops.resize(std::min<std::size_t>(tops.size(), 4 + draft.rng.below(2)));
    if (tops.empty()) return;

    // The first top becomes the one skull box, and the rest become question boxes.
    draft.cells.set(tops.front(), block::kSkullBox);
    for (const Cell top : std::span{tops}.subspan(1)) {
        draft.cells.set(top, block::kQuestionBox);
        for (const int x : {top.column - 1, top.column + 1}) {
            const Area beside = spanning(top.row - 2, std::min(top.row + 2, kBottomRow), x, x);
            // A side block needs its column empty from two rows above to two below, as far as the
            // bottom row allows, and is then laid two times in three.
            if (blocks.first_box != kNoBlock && draft.empty(beside) && !draft.rng.one_in(3)) {
                draft.cells.set(top.row, x, blocks.first_box);
            }
        }
    }
}

/// Takes away the blocks that leave only one cell of headroom.
void clear_overhangs(Draft& draft) {
    const auto is_block = [&](int row, int x) { return draft.solid(row, x) && !draft.empty(row, x); };
    // `std::exchange` reads and clears the flag in one step, so another pass follows only if the
    // last one erased something.
    for (bool changed = true; std::exchange(changed, false);) {
        // These bounds keep the rows above and below inside the grid. With ground at row 11 and
        // row 10 open, a block at row 9 is erased, unless it is ground itself.
        for_each_cell(spanning(2, kBottomRow - 1, 0, draft.columns() - 1), [&](int row, int x) {
            const bool on_floor = draft.ground.get(row + 1, x) || is_block(row + 1, x);
            if (!on_floor || is_block(row, x) || !is_block(row - 1, x) || draft.ground.get(row - 1, x)) return;
            draft.erase(row - 1, x);
            changed = true;
        });
    }
}

}  // namespace

void paint_patch(Draft& draft, const PatchBlocks& blocks, Patch patch) {
    // With a hard block at hand, floating patches use it for rolls 0 to 2 and standing ones for 0
    // to 6. Other rolls up to 7 take the first box kind, 8 and 9 the second.
    const int roll = draft.rng.below(10);
    int number = blocks.hard;
    if (number == kNoBlock || roll > (patch.rows == 0 ? 6 : 2))
        number = roll <= 7 ? blocks.first_box : blocks.second_box;
    if (number == kNoBlock) return;

    const int middle = middle_column(draft);
    Span limits{0, draft.columns()};
    if (draft.plan.narrow) {
        // Integer division rounds towards zero: offset -6 becomes -4, width 3 becomes 2 and width
        // 4 becomes 3.
        patch.offset = 3 * patch.offset / 4;
        patch.width = std::max((3 * patch.width + 2) / 4, 1);
        limits = {middle - 6, middle + 6};
    }
    // A patch with 0 rows is as tall as its rows up, so it ends on the row just above the usual
    // floor.
    const Area area{draft.analysis.usual_floor - patch.rows_up, middle + patch.offset,
                    patch.rows == 0 ? patch.rows_up : patch.rows, patch.width};
    for_each_cell(area, [&](int row, int x) {
        // Filled cells are skipped, so where patches overlap the earlier one keeps its block. Row
        // 0 is never painted.
        if (row <= 0 || x < limits.first || x >= limits.end || !draft.empty(row, x)) return;
        draft.cells.set(row, x, number);
        draft.laid_marks.set(row, x, 1);
    });
}

void build_arena_platforms(Draft& draft) {
    const PatchBlocks blocks = choose_blocks(draft);
    for (const Patch& patch : choose_pattern(draft)) paint_patch(draft, blocks, patch);
    if (draft.analysis.has_boxes) place_boxes(draft, blocks);
    // Comes last because the blocks laid beside boxes can lower the headroom too.
    clear_overhangs(draft);
}

}  // namespace stagegen
