// What the arena keeps for its pictures.
#pragma once

#include <array>
#include <vector>

#include "arena/player.h"
#include "render/overlay.h"
#include "render/sprite.h"

namespace arena {

inline constexpr int kSpriteTiles = 256;
inline constexpr int kNoColour = -1;  ///< in place of a palette entry
inline constexpr int kNoTile = -1;

/// An 8 x 8 picture, one palette entry or shade code a pixel, row after row.
using TilePixels = std::array<u8, 64>;

/// The frame builder's record of one of those pieces.
using SpritePiece = render::Sprite;

/// One 8 x 8 piece of the picture. `x` and `y` are its top left corner.
struct SpriteEntry {
    int x = 0, y = 0;
    int tile = 0;
    float motion_x = 0, motion_y = 0;  ///< how far its owner moved in this frame
    float shade = 1;
};

struct Graphics {
    // Made at each round's start.
    std::array<u8, 16> sprite_palette{};  ///< as the level loaded it
    std::vector<TilePixels> level_tiles;  ///< the sprite tiles likewise
    int hero_colour = kNoColour;          ///< the palette entry of the hero's clothes, which stays P1's
    std::array<u8, kPlayers> player_colours{};
    int darkest_colour = 1;                      ///< the palette entry with the least light, which edges the markers
    Bytes sprite_vram;                           ///< the 8 KB of sprite patterns as the level left them
    std::array<TilePixels, 8> tile_blocks{};     ///< the big fist's shade codes, facing right and then left
    std::array<int, 2> fist_colours{3, 6};       ///< its fill and outline
    std::array<int, kSpriteTiles> enemy_tile{};  ///< where each of `level_tiles` was copied to, or `kNoTile`
    std::array<int, 6> cloud_tiles{};            ///< the storm's cloud, row by row
    int bolt_tile = 0;

    // Made each frame.
    std::array<int, kPlayers> flash_index{kNoColour, kNoColour, kNoColour, kNoColour};  ///< a flashing body's colour
    std::array<u64, kSpriteTiles> flash_mask{};  ///< per tile, bit 8 x row + column where that colour shows
    std::array<u8, kSpriteTiles> flash_colour{};
    std::vector<SpriteEntry> entries;  ///< front to back
    std::vector<SpritePiece> sprites;  ///< the same, for the frame builder

    std::array<int, 3> food_piece_x{4, 2, 10};  ///< kept up to date by the owner
    std::array<render::Portrait, kPlayers> pictures{};

    // The level's animated tiles, which run on from round to round.
    std::array<int, 3> anim{};  ///< frames since the last step (up to 17), the four-step phase, the six-step phase
};

/// Forgets the last round's pieces, and its flash masks unless VO_ARENA_FLASH_OLD keeps them. At each round's start,
/// so that nothing of the last round shows over the new level.
void clear_round_pictures(Graphics& graphics);

}  // namespace arena
