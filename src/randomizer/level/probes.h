// Small exact tests and edits on block grids, shared by the generators.
#pragma once

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"

namespace stagegen {

/// The floor row of a column that has no floor.
constexpr int kNoFloor = kRows;

/// How often each block stands beside, or above, each other block in a level.
class PairCounts {
public:
    void add(int first, int second) { ++counts_[first * kBlockCount + second]; }
    int operator()(int first, int second) const { return counts_[first * kBlockCount + second]; }

private:
    std::vector<u16> counts_ = std::vector<u16>(kBlockCount * kBlockCount);
};

using BlockCounts = std::array<int, kBlockCount>;

/// The block counted most often, the lowest on a tie; kNoBlock unless its count is above `more_than`.
int most_common(const BlockCounts& counts, int more_than = 0);

/// Counts the blocks in the cells of `area` for which `test(row, column, block)` holds.
template <class Test>
BlockCounts count_blocks(const BlockGrid& grid, Area area, Test test) {
    BlockCounts counts{};
    for_each_cell(area, [&](int row, int column) {
        const int block = grid.get(row, column);
        if (block != kNoBlock && test(row, column, block)) ++counts[block];
    });
    return counts;
}

BlockCounts count_blocks(const BlockGrid& grid, Area area);

/// The top of the column's unbroken run of marked cells from row 11 up, or kNoFloor.
int ground_row(const Mask& ground, int column);

/// The same for solid blocks, with `no_ground` for a column that has none in row 11.
int stage_ground_row(const BlockGrid& grid, const BlockTable& table, int column, int no_ground = kNoFloor);

/// Whether the area lies in the grid and holds nothing but `block` in both `grid` and `other`, which is of its size.
/// True for an empty area.
bool area_clear(const BlockGrid& grid, const BlockGrid& other, int block, Area area);

/// The same over one grid.
inline bool area_clear(const BlockGrid& grid, int block, Area area) { return area_clear(grid, grid, block, area); }

/// The sky is open; the other three edges are walls.
bool cell_blocks(const BlockGrid& grid, const BlockTable& table, int row, int column);

/// A solid cell below row 0 with two cells above it that do not block.
bool standing_spot(const BlockGrid& grid, const BlockTable& table, int row, int column);

/// Fit to patch the ground with: wholly solid, inert, and none of the blocks that the game knows by number.
bool plain_solid_block(const BlockTable& table, int block);

/// Whether every pattern of `block` is also one of `other`'s.
bool same_patterns(const BlockTable& table, int block, int other);

/// Whether the open blocks of `shape`, laid with its top left at `at`, meet the grid's open blocks at their sides only
/// as they do in the base level. Holes in the shape are kNoBlock; `excluded` pairs with everything.
bool shape_seams_fit(const BlockGrid& shape, Cell at, const BlockGrid& grid, const BlockTable& table,
                     const PairCounts& beside, int excluded);

/// A box walled in on both sides can never be opened, so it takes the block of the wall.
void replace_flag7_blocks(BlockGrid& grid, const BlockTable& table, int first_row = 0, int last_row = kBottomRow);

}  // namespace stagegen
