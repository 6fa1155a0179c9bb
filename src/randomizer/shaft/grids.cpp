/*
 * Lays the walls and shelves of a shaft's sections into masks, and joins, tests and cuts the
 * finished grids. The functions that draw take the running state by reference, so calling them in
 * another order gives another shaft. They only set mask cells and clear none, which lets shelves
 * be laid over side walls. The run-out is a grid of its own whose first screen is pasted into the
 * shaft's foot; the cutting into screens relies on that paste.
 */
#include <algorithm>

#include "randomizer/shaft/parts.h"
#include "randomizer/walk/reach_map.h"

namespace stagegen {

void ShaftGrids::mask_run_out() {
    Mask& mask = run_out_mask;
    mask.fill(spanning(10, kBottomRow, 0, kRunOutColumns - 1), 1);
    for (const int column : {0, 1, kRunOutColumns - 1}) mask.fill(spanning(0, kBottomRow, column, column), 1);
    // Closes the right side down to row 6 only; rows 7 to 9, above the floor at row 10, stay open
    // as the way out.
    mask.fill(spanning(0, 6, 14, 15), 1);
}

void ShaftGrids::join_run_out() {
    const Area first_screen = screen_area(0);
    shaft.paste(run_out, first_screen, {kRunOutRow, 0});
    shaft_mask.paste(run_out_mask, first_screen, {kRunOutRow, 0});
}

void mask_row(Mask& mask, int row, WallWidths widths) {
    mask.fill({row, 0, 1, widths.left}, 1);
    mask.fill({row, mask.columns - widths.right, 1, widths.right}, 1);
}

void mask_shelf(Mask& mask, int row, bool from_left, int length, int inset) {
    // From the right in 16 columns, length 5 covers columns 11 to 15, and length 3 with inset 1
    // covers 12 to 14, centred beneath it.
    const int left = from_left ? inset : mask.columns - inset - length;
    mask.fill({row, std::max(left, 0), 1, std::min(length, mask.columns - std::max(left, 0))}, 1);
}

SectionWalls draw_side_walls(u64& state) {
    SectionWalls rows;
    WallWidths drawn;
    for (int i = 0, countdown = 0; i < kRows; ++i, --countdown) {
        if (countdown == 0) {
            drawn.left = draw_three_in_four(state) ? 1 : 2;
            drawn.right = draw_three_in_four(state) ? 1 : 2;
            // Each pair of widths holds for 2 to 4 rows, or until the section ends.
            countdown = draw_below(state, 3) + 2;
        }
        rows[i] = drawn;
    }
    return rows;
}

void draw_alternating_shelves(u64& state, Mask& mask, int top, int end_row) {
    int row = top + 1 + draw_below(state, 3);
    for (bool left = draw_coin(state); row < end_row; left = !left) {
        const int length = static_cast<int>(rng_next(state) & 3) + 5;
        mask_shelf(mask, row, left, length);
        mask_shelf(mask, row + 1, left, length - 2, 1);
        row += draw_coin(state) + 4;
    }
}

void draw_growing_shelves(u64& state, Mask& mask, int top, int end_row) {
    int row = top + 1 + draw_coin(state);
    for (bool left = draw_coin(state); row < end_row; left = !left) {
        for (int length = 3; length <= 7 && row < end_row; length += 2) {
            mask_shelf(mask, row, left, length);
            row += length == 7 ? 4 : 3;
        }
    }
}

void draw_hourglass(u64& state, SectionWalls& rows, const SectionWalls& drawn) {
    const int j = draw_below(state, 3);
    // Both a and b fall between 3 and 8 - j, so neither side of the waist is thinner than 3.
    const int a = draw_below(state, 6 - j) + 3;
    const int b = kBottomRow - a - j;  // leaves 5 + j columns open at the waist
    for (int i = 0; i < kRows; ++i) {
        // Is 0 on the first and last rows and 3 from row 3 to row 8, so a width of 5 grows by 0,
        // 1, 3, 5 and shrinks back the same way.
        const int z = std::min({i, 3, kBottomRow - i});
        rows[i] = {std::max(rows[i].left, std::min(a, drawn[i].left + z * a / 3)),
                   std::max(rows[i].right, std::min(b, drawn[i].right + z * b / 3))};
    }
    bool left = draw_coin(state);
    for (const int i : {4, 7}) {
        int& width = left ? rows[i].left : rows[i].right;
        // Drawn before the width is tested, so the number of draws is the same either way.
        const int grown = draw_coin(state) + 1;
        if (width > 0) width += grown;
        left = !left;
    }
}

bool air_within_sections(const BlockGrid& grid, int air, int top, int bottom, int left, int right) {
    return top >= kFirstSectionRow && bottom <= kLastSectionRow &&
           area_clear(grid, air, spanning(top, bottom, left, right));
}

void stamp_piece(BlockGrid& grid, const Piece& piece, int air, Cell at) {
    for_each_cell(piece.whole(), [&](int row, int column) {
        // Air cells of the piece are skipped and leave the grid's own blocks standing.
        if (piece.get(row, column) != air) grid.set(at.row + row, at.column + column, piece.get(row, column));
    });
}

bool reaches_bottom(const Mask& solid, const Mask& hazard, int start) {
    const Mask reached = reached_cells(reach_map(solid, hazard, start), solid);
    return any_cell({kRunOutFloorRow, 0, 1, solid.columns},
                    [&](int row, int column) { return reached.get(row, column) != 0; });
}

std::array<BlockGrid, kStageScreens> cut_screens(const ShaftGrids& grids) {
    std::array<BlockGrid, kStageScreens> screens;
    for (int screen = 0; screen < kShaftScreens; ++screen) {
        screens[screen] = grids.shaft.part({screen * kRows, 0, kRows, kScreenColumns});
    }
    // The run-out's screen 0 already came out of the shaft grid, through join_run_out; only its
    // other two are taken here.
    screens[10] = grids.run_out.part(screen_area(1));
    screens[11] = grids.run_out.part(screen_area(2));
    return screens;
}

std::string tries_text(int tries) { return std::to_string(tries) + (tries == 1 ? " try" : " tries"); }

}  // namespace stagegen
