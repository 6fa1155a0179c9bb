// Sprite patterns in video memory and in the ROM, as one colour index a pixel.
#pragma once

#include "arena/draw/graphics.h"
#include "core/vdp.h"

namespace game {

/// Sprite pattern `tile`, from the base that register 6 chooses. Addresses wrap at 16 KB.
TilePixels read_tile(const tss::Vdp& vdp, int tile);
void write_tile(tss::Vdp& vdp, int tile, const TilePixels& pixels);

/// A tile of four planes, 32 bytes, in the ROM; bytes past its end read as 0.
TilePixels rom_tile(ByteSpan rom, u32 offset);
/// A tile of three planes, 24 bytes.
TilePixels rom_tile3(ByteSpan rom, u32 offset);

TilePixels mirrored(const TilePixels& pixels);

/// The first row of the tile with a pixel that shows, or 8.
int first_row_shown(const TilePixels& pixels);

/// Colour-RAM bytes: red in bits 0-1, green in 2-3, blue in 4-5.
constexpr int red_of(u8 colour) { return colour & 3; }
constexpr int green_of(u8 colour) { return colour >> 2 & 3; }
constexpr int blue_of(u8 colour) { return colour >> 4 & 3; }
constexpr int colour_distance(u8 a, u8 b) {
    const int red = red_of(a) - red_of(b), green = green_of(a) - green_of(b), blue = blue_of(a) - blue_of(b);
    return red * red + green * green + blue * blue;
}

/// The sprite palette entry from 1 to 15, other than those `left_out` refuses, whose colour is nearest to `colour`;
/// the first of equals, and 1 when all are left out.
template <class LeftOut>
int nearest_colour(const tss::Cram& cram, u8 colour, LeftOut left_out) {
    int best = 1, best_distance = 1 << 30;
    for (int k = 1; k < 16; ++k) {
        if (left_out(k)) continue;
        const int distance = colour_distance(colour, cram[tss::kSpritePalette + k]);
        if (distance < best_distance) best = k, best_distance = distance;
    }
    return best;
}

}  // namespace game
