// The sprite patterns and colours that the arena makes at each round's start: icons, markers, the crown, the big
// fist, and the players' body colours.
#pragma once

#include "arena/arena.h"
#include "arena/draw/art_rom.h"

namespace game {

/// Once a round, after the level has loaded and before the players come in. It keeps the level's sprite palette and
/// patterns for the enemies' set-up, which follows.
void make_sprite_tiles(Arena& arena, tss::Machine& machine);

/// Player `player`'s ring, in palette entry `colour` edged with the darkest one.
void make_marker_tile(Arena& arena, tss::Machine& machine, int player, int colour);
void make_crown_tiles(Arena& arena, tss::Machine& machine);
/// Also finds the fist's two colours and its shade codes.
void make_fist_tiles(Arena& arena, tss::Machine& machine);

/// Shade codes that the frame builder draws in place of a pattern, 64 of them row by row; null for most patterns.
const u8* tile_override(const Arena& arena, int tile);
constexpr bool has_tile_override(int tile) {
    return (tile >= tiles::kFistRight && tile < tiles::kFistRight + 4) ||
           (tile >= tiles::kFistLeft && tile < tiles::kFistLeft + 4);
}

/// The colour byte of a player's body, as the picture shows it now.
u8 player_colour(const Arena& arena, const tss::Machine& machine, int player);

/// The big fist, 16 x 16 palette entries in rows, facing right or mirrored.
using FistPicture = std::array<u8, 256>;
FistPicture fist_picture(int outline, int fill, bool mirror);
/// Its shade codes, likewise: 0 clear, 1 outline, 2 crease, 3 lit, 4 body, 5 shaded, 6 deep shade.
FistPicture fist_shades(int outline, int fill, bool mirror);

}  // namespace game
