// Letters on the canvas: the game's own font where it has them, the interface's glyphs elsewhere.
#pragma once

#include <optional>
#include <string_view>

#include "render/build.h"

namespace render {

/// None when the packed data runs past the end of the image.
std::optional<RomFont> unpack_rom_font(ByteSpan rom);

/// A character's ink: 16 rows, bit 15 leftmost.
struct Ink {
    std::array<u16, 16> rows{};

    static Ink of_tile(const u8* rows);

    template <class Visit>
    void for_each_pixel(Visit visit) const {
        for (int at = 0; at < 256; ++at) {
            if (rows[at >> 4] << (at & 15) & 0x8000) visit(at & 15, at >> 4);
        }
    }
};

/// The game's letter for a code point, small letters as capitals. None for a blank, or without a font.
std::optional<Ink> font_letter(const RomFont* font, char32_t code);

/// The pixels that `draw_line` advances by.
int text_width(std::string_view utf8);

/// Draws a line with its top left at (x, y) in game coordinates, into columns [clip_left, clip_right) only.
void draw_line(Build& build, std::string_view utf8, int x, int y, u32 word, int clip_left = kWideLeft,
               int clip_right = kWideRight);

/// Lettering on the title and the map needs an image that is large enough to be the game.
inline bool has_lettering(const Build& build) { return build.rom().size() > 46300; }

}  // namespace render
