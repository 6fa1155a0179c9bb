/*
 * Translates between the arena's grid cells and the cells of the scrolled name table, and reads or
 * writes the words there. `table_cell` goes from grid to name table and `screen_place` from name
 * table to screen. `put_block_tiles` changes the picture alone, while `replace_block` brings the
 * grids along.
 */
#include "arena/name_table.h"

#include "arena/arena.h"
#include "base/numbers.h"
#include "core/z80_state.h"

namespace game {
namespace {

constexpr int kTableHeight = tss::kNameTableRows * kCellSize;

// Each cell takes two bytes. Columns wrap, so a block that starts in the last column carries on in
// the first; the row is used as given.
unsigned address_of(const tss::Vdp& vdp, Cell name) {
    const int index = name.row * tss::kNameTableColumns + base::floor_mod(name.column, tss::kNameTableColumns);
    return (vdp.regs.name_table() + 2 * static_cast<unsigned>(index)) % tss::kVramSize;
}

}  // namespace

u16 name_word(const tss::Vdp& vdp, Cell name) {
    const unsigned address = address_of(vdp, name);
    // The low byte lies first in memory, while `make_word` takes the high byte first.
    return tss::make_word(vdp.vram[address + 1], vdp.vram[address]);
}

void set_name_word(tss::Vdp& vdp, Cell name, u16 word) {
    const unsigned address = address_of(vdp, name);
    vdp.vram[address] = tss::low_byte(word);
    vdp.vram[address + 1] = tss::high_byte(word);
}

std::optional<Cell> table_cell(const tss::Vdp& vdp, Cell grid) {
    // Rows below the screen are refused; one above it wraps round the name table as the picture does.
    const float left = column_left(grid.column);
    if (left < 0 || left >= tss::kScreenWidth || row_top(grid.row) >= tss::kScreenHeight) return std::nullopt;
    const int x = grid.column * kCellSize + kGridLeft;
    // Vertical scroll is added and horizontal taken off. With `scroll_y` 48, grid row 23 gives 184
    // + 48 = 232, which wraps at 224 to name row 1; with `scroll_x` 16, grid column 33 gives 8 -
    // 16 = -8, which wraps to name column 31.
    return Cell{base::floor_mod(grid.row * kCellSize + vdp.regs.scroll_y(), kTableHeight) / kCellSize,
                base::floor_mod(x - vdp.regs.scroll_x(), tss::kScreenWidth) / kCellSize};
}

Point screen_place(const tss::Vdp& vdp, Cell name) {
    return {static_cast<float>((name.column * kCellSize + vdp.regs.scroll_x()) % tss::kScreenWidth),
            static_cast<float>(base::floor_mod(name.row * kCellSize - vdp.regs.scroll_y(), kTableHeight))};
}

u16 shown_word(const tss::Vdp& vdp, Cell grid) {
    const auto name = table_cell(vdp, grid);
    return name ? name_word(vdp, *name) : 0;
}

void show_word(tss::Vdp& vdp, Cell grid, u16 word) {
    if (const auto name = table_cell(vdp, grid)) set_name_word(vdp, *name, word);
}

bool Arena::name_cell(tss::Machine& machine, int row, int column, u16& word, bool write) {
    const auto name = table_cell(machine.vdp, {row, column});
    // Off the screen, `word` is left as it was.
    if (!name) return false;
    if (write)
        set_name_word(machine.vdp, *name, word);
    else
        word = name_word(machine.vdp, *name);
    return true;
}

void Arena::put_block_tiles(tss::Machine& machine, int block_row, int block_column, const BlockWords& words) {
    tss::Vdp& vdp = machine.vdp;
    const auto corner = table_cell(vdp, {2 * block_row, 2 * block_column});
    // The corner decides for the whole block: if it has no place in the table, no quarter is
    // drawn.
    if (!corner) return;
    for (int quarter = 0; quarter < 4; ++quarter) set_name_word(vdp, quarter_of(*corner, quarter), words[quarter]);
}

void Arena::replace_block(tss::Vdp& vdp, Cell name_corner, const BlockWords& words) {
    for (int quarter = 0; quarter < 4; ++quarter) {
        const Cell name = quarter_of(name_corner, quarter);
        set_name_word(vdp, name, words[quarter]);
        const Point place = screen_place(vdp, name);
        // Finds the grid cell by way of the screen, which undoes `table_cell` when both scrolls
        // are multiples of 8.
        const int row = row_of(place.y), column = column_of(place.x);
        solid.set(row, column, is_solid_word(words[quarter]));
        breakable.set(row, column, is_breakable_word(words[quarter]));
        shower.set(row, column, false);  // or the receding shower would paint the old picture over it
    }
}

}  // namespace game
