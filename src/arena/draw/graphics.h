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

struct Arena;

}  // namespace game
