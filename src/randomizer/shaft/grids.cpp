#include <algorithm>

#include "randomizer/shaft/parts.h"
#include "randomizer/walk/reach_map.h"

namespace stagegen {

void ShaftGrids::mask_run_out() {
    Mask& mask = run_out_mask;
    mask.fill(spanning(10, kBottomRow, 0, kRunOutColumns - 1), 1);
    for (const int column : {0, 1, kRunOutColumns - 1}) mask.fill(spanning(0, kBottomRow, column, column), 1);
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
    const int left = from_left ? inset : mask.columns - inset - length;
    mask.fill({row, std::max(left, 0), 1, std::min(length, mask.columns - std::max(left, 0))}, 1);
}

WallWidths Hourglass::widen(WallWidths drawn, int index) const {
    const int z = std::min({index, 3, kBottomRow - index});
    return {std::max(drawn.left, std::min(a, drawn.left + z * a / 3)),
            std::max(drawn.right, std::min(b, drawn.right + z * b / 3))};
}

bool air_within_sections(const BlockGrid& grid, int air, int top, int bottom, int left, int right) {
    return top >= kFirstSectionRow && bottom <= kLastSectionRow &&
           area_clear(grid, air, spanning(top, bottom, left, right));
}

void stamp_piece(BlockGrid& grid, const Piece& piece, int air, Cell at) {
    for_each_cell(piece.whole(), [&](int row, int column) {
        if (piece.get(row, column) != air) grid.set(at.row + row, at.column + column, piece.get(row, column));
    });
}

bool reaches_bottom(const Mask& solid, const Mask& hazard, int start) {
    const Mask reached = reach_map(solid, hazard, start).reached;
    return any_cell({kRunOutFloorRow, 0, 1, solid.columns},
                    [&](int row, int column) { return reached.get(row, column) != 0; });
}

std::array<BlockGrid, kStageScreens> cut_screens(const ShaftGrids& grids) {
    std::array<BlockGrid, kStageScreens> screens;
    for (int screen = 0; screen < kShaftScreens; ++screen) {
        screens[screen] = grids.shaft.part({screen * kRows, 0, kRows, kScreenColumns});
    }
    screens[10] = grids.run_out.part(screen_area(1));
    screens[11] = grids.run_out.part(screen_area(2));
    return screens;
}

std::string tries_text(int tries) { return std::to_string(tries) + (tries == 1 ? " try" : " tries"); }

}  // namespace stagegen
