/*
 * Answers questions about grids by scanning cells and looking their blocks up in the block table:
 * where ground begins, what can be stood on, which shapes fit their surroundings. Only
 * replace_flag7_blocks changes a grid. The scans that walk along a column or row have no bounds
 * check of their own, so they need a get outside the grid to return something that ends the run.
 */
#include "randomizer/level/probes.h"

#include <algorithm>

#include "randomizer/level/addresses.h"

namespace stagegen {

int most_common(const BlockCounts& counts, int more_than) {
    // max_element returns the first of equal maxima, hence the lowest block.
    const auto best = std::ranges::max_element(counts);
    return *best > more_than ? static_cast<int>(best - counts.begin()) : kNoBlock;
}

BlockCounts count_blocks(const BlockGrid& grid, Area area) {
    return count_blocks(grid, area, [](int, int, int) { return true; });
}

int ground_row(const Mask& ground, int column) {
    // Starts one row below the grid and climbs. With rows 9 to 11 marked and row 8 not, the result
    // is 9; marked cells above a gap are never reached.
    int row = kNoFloor;
    while (ground.get(row - 1, column)) --row;
    return row;
}

int stage_ground_row(const BlockGrid& grid, const BlockTable& table, int column, int no_ground) {
    int row = kNoFloor;
    while (table.solid(grid.get(row - 1, column))) --row;
    return row == kNoFloor ? no_ground : row;
}

bool area_clear(const BlockGrid& grid, const BlockGrid& other, int block, Area area) {
    return all_cells(area, [&](int row, int column) {
        return grid.inside(row, column) && grid.get(row, column) == block && other.get(row, column) == block;
    });
}

bool cell_blocks(const BlockGrid& grid, const BlockTable& table, int row, int column) {
    // Cells above the grid are open even beyond its sides, because the row is tested first.
    return row >= 0 && (!grid.inside(row, column) || table.blocking(grid.get(row, column)));
}

bool standing_spot(const BlockGrid& grid, const BlockTable& table, int row, int column) {
    // Ground in row 1 has just one grid cell above it; the second is row -1, which counts as open
    // sky.
    return row >= 1 && table.solid(grid.get(row, column)) && !cell_blocks(grid, table, row - 1, column) &&
           !cell_blocks(grid, table, row - 2, column);
}

bool plain_solid_block(const BlockTable& table, int block) {
    return table.full(block) && table.inert(block) && !block::is_box_or_bag(block);
}

bool same_patterns(const BlockTable& table, int block, int other) {
    // The test is one-way and ignores position: a block made only of pattern A matches one with A
    // and B, but not the reverse.
    return std::ranges::all_of(table.tile_words[block], [&](u16 word) {
        return std::ranges::any_of(table.tile_words[other],
                                   [=](u16 own) { return ((word ^ own) & kPatternBits) == 0; });
    });
}

bool shape_seams_fit(const BlockGrid& shape, Cell at, const BlockGrid& grid, const BlockTable& table,
                     const PairCounts& beside, int excluded) {
    const auto has_seams = [&](int block) { return block != kNoBlock && block != excluded && table.open(block); };
    return all_cells(shape.whole(), [&](int row, int column) {
        const int own = shape.get(row, column);
        for (const int side : {-1, 1}) {
            const int met = grid.get(at.row + row, at.column + column + side);
            // Only a side where the shape ends or has a hole touches the grid; seams within the
            // shape are not tested.
            if (!has_seams(own) || shape.get(row, column + side) != kNoBlock || !has_seams(met)) continue;
            // Pairs are counted as left block, then right block, so the grid's block comes first
            // on the left side. A pair the base level never shows fails.
            if ((side < 0 ? beside(met, own) : beside(own, met)) == 0) return false;
        }
        return true;
    });
}

void replace_flag7_blocks(BlockGrid& grid, const BlockTable& table, int first_row, int last_row) {
    for_each_cell(spanning(first_row, last_row, 0, grid.columns - 1), [&](int row, int column) {
        if (!table.solid(grid.get(row, column)) || table.flag(grid.get(row, column)) != kFlagBox) return;
        int wall = kNoBlock;
        for (const int side : {-1, 1}) {
            int end = column + side;
            while (table.breakable(grid.get(row, end))) end += side;
            // The grid's edge closes a side but offers no block. A box closed in by both edges
            // therefore stays.
            if (!grid.inside(row, end)) continue;
            // Something other than a solid block behind the breakable ones leaves this side open,
            // so the box is kept.
            if (!table.solid(grid.get(row, end))) return;
            // The left side is looked at first, so its wall is preferred.
            if (wall == kNoBlock) wall = grid.get(row, end);
        }
        if (wall != kNoBlock) grid.set(row, column, wall);
    });
}

}  // namespace stagegen
