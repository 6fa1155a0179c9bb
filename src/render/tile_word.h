// A name-table entry, which is also what a level map holds in each cell.
#pragma once

#include "base/types.h"

namespace render {

inline constexpr u16 kTileNumberBits = 0x01FF;
inline constexpr u16 kFlipX = 0x0200;
inline constexpr u16 kFlipY = 0x0400;
inline constexpr u16 kSpritePalette = 0x0800;
inline constexpr u16 kPriority = 0x1000;

inline constexpr u16 kShapeBits = kTileNumberBits | kFlipX | kFlipY;
inline constexpr u16 kVideoBits = kShapeBits | kSpritePalette | kPriority;  ///< the rest is the game's: a block's kind

/// In a map: no screen describes this cell.
inline constexpr u16 kUnknownCell = 0xFFFF;

constexpr int tile_number(u16 word) { return word & kTileNumberBits; }
constexpr int flip_column(u16 word, int column) { return word & kFlipX ? 7 - column : column; }
constexpr int flip_row(u16 word, int row) { return word & kFlipY ? 7 - row : row; }
/// The first palette entry of the half that the tile uses: 0 or 16.
constexpr int palette_base(u16 word) { return word & kSpritePalette ? 16 : 0; }
constexpr bool same_shape(u16 a, u16 b) { return ((a ^ b) & kShapeBits) == 0; }

constexpr int block_kind(u16 word) { return word >> 13; }
constexpr bool is_bag(u16 word) { return block_kind(word) == 2; }
constexpr bool is_solid(u16 word) { return block_kind(word) >= 4; }
/// For a cell of a map, where `kUnknownCell` would pass for solid.
constexpr bool is_known_solid(u16 word) { return word != kUnknownCell && is_solid(word); }

}  // namespace render
