// Small hand-made levels for the arena's tests.
#pragma once

#include <memory>
#include <string_view>

#include "arena/arena.h"
#include "arena/rom_layout.h"

namespace test {

/// Also forgets the sound that an earlier test left for the driver.
inline std::unique_ptr<game::Arena> empty_arena() {
    game::arena_pending_sound = 0;
    game::arena_sound_request = false;
    return std::make_unique<game::Arena>();
}

/// Writes the block that the level's empty cells show into the arena's copy of the ROM, where the rules read it.
inline void put_backdrop(game::Arena& arena, const game::BlockWords& words) {
    const u32 at = game::rom_layout::kPlainBackdrop;
    if (arena.rom.size() < at + 8) arena.rom.resize(at + 8);
    for (u32 quarter = 0; quarter < 4; ++quarter) {
        arena.rom[at + 2 * quarter] = static_cast<u8>(words[quarter]);
        arena.rom[at + 2 * quarter + 1] = static_cast<u8>(words[quarter] >> 8);
    }
}

/// Fills grid cells from text rows, one character a cell from grid column `column`: '#' solid, 'b' solid and
/// breakable, '^' deadly, anything else clear.
inline void draw_rows(game::Arena& arena, int first_row, int column, std::initializer_list<std::string_view> rows) {
    int row = first_row;
    for (const std::string_view text : rows) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int c = column + static_cast<int>(i);
            arena.solid.set(row, c, text[i] == '#' || text[i] == 'b');
            arena.breakable.set(row, c, text[i] == 'b');
            arena.hazard.set(row, c, text[i] == '^');
        }
        ++row;
    }
}

/// A floor of solid cells across grid row `row`, from `first` to `last` column.
inline void lay_floor(game::Arena& arena, int row, int first, int last) {
    for (int column = first; column <= last; ++column) arena.solid.set(row, column);
}

/// A video chip whose name table starts at 0x3800, not scrolled.
inline void plain_vdp(tss::Vdp& vdp) {
    vdp.regs[2] = 0x0E;
    vdp.regs[8] = vdp.regs[9] = 0;
}

}  // namespace test
