/*
 * Keeps the name table and the arena's grids in step while the trapdoor moves and the shower
 * covers its band. `apply_block_edits` counts frames and works the trapdoor one column at a time,
 * while `cover_shower_row` paints a row and remembers what was under it. Both touch the shower's
 * `covered` grid, which the trapdoor clears wherever it rewrites a cell.
 */
#include "arena/field_edits.h"

namespace arena {
namespace {

bool cell_on_screen(Cell grid) { return on_screen(column_left(grid.column), row_top(grid.row)); }

/// Whether a player stands where the trapdoor's next column would shut on it.
bool column_taken(const Arena& arena, int column) {
    // The test reaches 6 pixels past either side of the 8 pixel column: with its left edge at 40,
    // an `x` strictly between 34 and 54 blocks it.
    const float left = column_left(column);
    for (const Player& player : arena.players)
        if (player.present() && player.out == 0 && player.x > left - 6 && player.x < left + 14 &&
            player.y > arena.field.trap.top() + 2)
            return true;
    return false;
}

void open_column(Field& field, tss::Vdp& vdp, int column) {
    for (int row = 2 * field.trap.row; row < kRows; ++row) {
        show_word(vdp, {row, column}, backdrop_word(field, {row, column}));
        field.solid.set(row, column, false);
        field.shower.covered.set(row, column, false);  // or the receding shower would paint the old floor back
    }
}

void shut_column(Field& field, tss::Vdp& vdp, int k) {
    const Trapdoor& trap = field.trap;
    // `cells` holds the floor row by row, `width` cells to a row: with a width of 4, column 1 of
    // the second row is cell 5. Where the cells run out, the rows below are left as they are.
    const int width = 2 * trap.width, column = 2 * trap.col + k;
    for (int row = 2 * trap.row; row < kRows; ++row) {
        const auto index = static_cast<std::size_t>(k + width * (row - 2 * trap.row));
        if (index >= trap.cells.size()) return;
        show_word(vdp, {row, column}, trap.cells[index].word);
        field.solid.set(row, column, trap.cells[index].solid);
        field.shower.covered.set(row, column, false);  // or the receding shower would leave an unseen floor
    }
}

}  // namespace

u16 backdrop_word(const Field& field, Cell grid) { return word_for(field.backdrop, grid); }

void cover_shower_row(Field& field, tss::Vdp& vdp, int row, u16 word) {
    Shower& shower = field.shower;
    for (int column = shower.col0; column <= shower.col1; ++column) {
        const Cell grid{row, column};
        if (!cell_on_screen(grid)) continue;
        const u16 shown = shown_word(vdp, grid);
        const u8 tile = tss::low_byte(shown);
        const bool covered = shower.covered.get(row, column);
        // Tile 0 and the backdrop's tile count as empty. Covered cells pass too, so a later call
        // can change their word.
        if (tile != 0 && tile != tss::low_byte(backdrop_word(field, grid)) && !covered) continue;
        // Saved on the first cover only, since after that `shown` is the shower's own word.
        if (!covered) shower.words[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = shown;
        show_word(vdp, grid, static_cast<u16>(word | kShowerFlags));
        shower.covered.set(row, column);
    }
}

void apply_block_edits(Arena& arena, tss::Vdp& vdp) {
    Field& field = arena.field;
    Trapdoor& trap = field.trap;
    if (!trap.exists()) return;
    const int width = 2 * trap.width;
    switch (trap.state) {
        case Trapdoor::State::Shut: return;
        case Trapdoor::State::Opening:
            if (++trap.timer % kTrapStepFrames != 0) return;
            // `columns_done` picks the column, so whatever sets `Opening` must start it at 0; a
            // trapdoor that has just shut still has it at `width`.
            open_column(field, vdp, 2 * trap.col + trap.columns_done++);
            if (trap.columns_done >= width) {
                trap.state = Trapdoor::State::Open;
                trap.timer = kTrapOpenFrames;
            }
            return;
        case Trapdoor::State::Open:
            if (--trap.timer <= 0) {
                trap.state = Trapdoor::State::Shutting;
                trap.timer = trap.columns_done = 0;
            }
            return;
        case Trapdoor::State::Shutting:
            if (++trap.timer % kTrapStepFrames != 0) return;
            // A player in the way holds the door: only the timer moves on, and the same column is
            // tried again 3 frames later.
            if (column_taken(arena, 2 * trap.col + trap.columns_done)) return;
            shut_column(field, vdp, trap.columns_done++);
            if (trap.columns_done >= width) trap.state = Trapdoor::State::Shut;
            return;
    }
}

}  // namespace arena
