// The pieces of the arena's pictures.
#pragma once

#include <array>
#include <vector>

#include "arena/player.h"
#include "render/overlay.h"
#include "render/sprite.h"

namespace game {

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

struct Arena;

}  // namespace game
