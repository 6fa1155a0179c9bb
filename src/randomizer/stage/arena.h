// What the arena's passes share.
#pragma once

#include "randomizer/stage/draft.h"

namespace stagegen {

inline const base::Switch kKindsDebug{"VO_KINDS_DEBUG", base::Switch::each_time};

/// Columns, the end exclusive.
struct Span {
    int first = 0;
    int end = 0;

    int width() const { return end - first; }
};

inline int middle_column(const Draft& draft) { return draft.columns() / 2; }

/// From the first column with a floor to the last; empty when there are only floaters.
Span island_span(const Draft& draft);

/// Two levels get a pool in the floor instead of a gap: its surface block, with the next block under it.
constexpr std::optional<int> floor_pool_block(int level) {
    if (level == 7) return 190;
    if (level == 8) return 223;
    return std::nullopt;
}

/// A patch of blocks, placed from the middle column and the usual floor row.
struct Patch {
    int rows_up = 0;
    int offset = 0;
    int width = 0;
    int rows = 0;  ///< 0 reaches down to the floor.
};

/// What platforms are made of. Any may be kNoBlock.
struct PatchBlocks {
    int hard = kNoBlock;
    int first_box = kNoBlock;
    int second_box = kNoBlock;
};

/// Paints the patch's empty cells with one drawn block. A narrow level scales it to three quarters.
void paint_patch(Draft& draft, const PatchBlocks& blocks, Patch patch);

/// The platforms over the island and the boxes in them.
void build_arena_platforms(Draft& draft);

}  // namespace stagegen
