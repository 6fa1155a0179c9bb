// The level as the video chip shows it. Whatever changes a block writes it here too.
#pragma once

#include <optional>

#include "arena/field.h"
#include "core/vdp.h"

namespace game {

struct Arena;

/// The game marks its blocks in the name-table bits that the chip ignores.
constexpr bool is_solid_word(u16 word) { return word & 0x8000; }
constexpr bool is_breakable_word(u16 word) { return (word & 0xC000) == 0xC000; }

constexpr bool on_screen(float x, float y) {
    return x >= 0 && x < tss::kScreenWidth && y >= 0 && y < tss::kScreenHeight;
}

/// A row and a column, of the name table or of the grids.
struct Cell {
    int row = 0, column = 0;
};

/// Cell `quarter` (0 to 3, as in `BlockWords`) of the block whose top left cell is `corner`.
constexpr Cell quarter_of(Cell corner, int quarter) { return {corner.row + quarter / 2, corner.column + quarter % 2}; }

/// The word of `block` that a grid cell takes.
constexpr u16 word_for(const BlockWords& block, Cell grid) { return block[2 * (grid.row & 1) + (grid.column & 1)]; }

/// By name-table cell. Columns wrap.
u16 name_word(const tss::Vdp& vdp, Cell name);
void set_name_word(tss::Vdp& vdp, Cell name, u16 word);

/// The name-table cell that shows a grid cell; none left or right of the screen or below it. A row above the screen
/// wraps round the name table.
std::optional<Cell> table_cell(const tss::Vdp& vdp, Cell grid);

/// Where a name-table cell's top left corner shows. Below the screen y goes on to 223.
Point screen_place(const tss::Vdp& vdp, Cell name);

/// By grid cell. Where `table_cell` has none they read 0 and write nothing.
u16 shown_word(const tss::Vdp& vdp, Cell grid);
void show_word(tss::Vdp& vdp, Cell grid, u16 word);

}  // namespace game
