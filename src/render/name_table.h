// Reading the background as the console shows it, line by line.
#pragma once

#include <bit>

#include "core/vdp.h"
#include "render/colour.h"
#include "render/tile_set.h"
#include "render/tile_word.h"

namespace render {

inline constexpr int kNameHeight = tss::kNameTableRows * 8;
inline constexpr int kPaletteSize = 32;

/// The colour index 0..15 of a tile's pixel as it is displayed, flips applied.
inline int tile_value(const TileSet& tiles, u16 word, int column, int row) {
    return tiles.tile(tile_number(word))[flip_row(word, row) * 8 + flip_column(word, column)];
}

/// Its palette entry, 0..31.
inline int tile_entry(const TileSet& tiles, u16 word, int column, int row) {
    return tile_value(tiles, word, column, row) + palette_base(word);
}

/// The palette entries that a tile uses, a bit each.
inline u32 tile_entries(const TileSet& tiles, u16 word) {
    return u32{tiles.colours[tile_number(word)]} << palette_base(word);
}

/// The background at one place of the screen.
struct BackgroundPixel {
    u16 word;
    int column, row;  ///< inside the tile, before flips
};

/// One picture's video memory with the registers that each line was drawn under.
struct Video {
    const u8* vram = nullptr;
    const tss::LineRecord* lines = nullptr;
    const TileSet* tiles = nullptr;

    /// The console colour of a palette entry.
    int colour(int entry, int line = 0) const { return lines[line].cram[entry] & kColourMask; }

    /// The palette entries that hold one of some colours, a bit each.
    u32 entries_in(ColourSet colours, int line = 0) const {
        u32 entries = 0;
        for (int entry = 0; entry < kPaletteSize; ++entry) entries |= u32{holds(colours, colour(entry, line))} << entry;
        return entries;
    }

    /// The colours that some palette entries hold.
    ColourSet colours_of(u32 entries, int line = 0) const {
        ColourSet colours = 0;
        for (; entries != 0; entries &= entries - 1) colours |= colour_set(colour(std::countr_zero(entries), line));
        return colours;
    }

    bool display_on(int line) const { return lines[line].regs.display_on(); }
    bool hides_left_column(int line) const { return lines[line].regs.left_column_blank(); }
    /// Screen columns from 192 on do not scroll vertically.
    bool locks_right(int line) const { return lines[line].regs.right_columns_locked(); }
    int border_entry(int line) const { return static_cast<int>(lines[line].regs.border_index()); }
    int vscroll(int line) const { return lines[line].vscroll; }
    int scroll_register(int line) const { return lines[line].regs.scroll_x(); }
    /// The horizontal scroll in force: the top two tile rows can be exempt.
    int hscroll(int line) const { return line < 16 && lines[line].regs.top_rows_locked() ? 0 : scroll_register(line); }

    /// A word of the name table that `line` uses.
    u16 word(int column, int row, int line = 0) const { return name_word(vram, lines[line].regs, column, row); }

    /// The name table's pixel row that a line shows.
    int name_y(int line) const { return (line + vscroll(line)) % kNameHeight; }

    /// The word in name-table column `column` of the row that a line shows.
    u16 line_word(int column, int line) const { return word(column, name_y(line) >> 3, line); }

    /// The palette entry of the pixel in name-table pixel column `x` that a line shows.
    int line_entry(int x, int line) const {
        return tile_entry(*tiles, line_word(x >> 3, line), x & 7, name_y(line) & 7);
    }

    /// What lies at screen pixel (x, line), under both scrolls and both locks.
    BackgroundPixel at(int x, int line) const {
        const int name_x = (x - hscroll(line)) & 0xFF;
        const int y = x >= kLockedColumnsLeft && locks_right(line) ? line : name_y(line);
        return {word(name_x >> 3, y >> 3, line), name_x & 7, y & 7};
    }

    int entry_at(int x, int line) const {
        const BackgroundPixel pixel = at(x, line);
        return tile_entry(*tiles, pixel.word, pixel.column, pixel.row);
    }

    /// A word of the name table that `regs` select in any video memory image.
    static u16 name_word(const u8* image, const tss::VdpRegisters& regs, int column, int row) {
        const u8* word = image + name_offset(regs, column, row);
        return static_cast<u16>(word[0] | word[1] << 8);
    }
    static int name_offset(const tss::VdpRegisters& regs, int column, int row) {
        return static_cast<int>(regs.name_table()) + (row * tss::kNameTableColumns + column) * 2;
    }

    static constexpr int kLockedColumnsLeft = 192;
};

}  // namespace render
