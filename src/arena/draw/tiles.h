// The sprite patterns and colours that the arena makes at each round's start: icons, markers, the crown, the big
// fist, and the players' body colours.
#pragma once

#include "arena/arena.h"
#include "arena/draw/art_rom.h"

namespace game {

constexpr bool has_tile_override(int tile) {
    return (tile >= tiles::kFistRight && tile < tiles::kFistRight + 4) ||
           (tile >= tiles::kFistLeft && tile < tiles::kFistLeft + 4);
}

/// The big fist, 16 x 16 palette entries in rows, facing right or mirrored.
using FistPicture = std::array<u8, 256>;
FistPicture fist_picture(int outline, int fill, bool mirror);
/// Its shade codes, likewise: 0 clear, 1 outline, 2 crease, 3 lit, 4 body, 5 shaded, 6 deep shade.
FistPicture fist_shades(int outline, int fill, bool mirror);

}  // namespace game
