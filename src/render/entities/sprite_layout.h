// The ROM's layouts, which say how an object is put together from sprites.
#pragma once

#include <algorithm>

#include "render/small_list.h"
#include "render/sprite.h"

namespace render {

/// One sprite of an object, placed relative to it.
struct Piece {
    s16 x = 0, y = 0;
    u8 cell = 0;
    bool tall = false;

    Sprite at(int object_x, int object_y) const {
        return {.x = static_cast<s16>(object_x + x), .y = static_cast<s16>(object_y + y), .cell = cell, .tall = tall};
    }
};

inline constexpr int kMaxPieces = 16;
using Pieces = SmallList<Piece, kMaxPieces>;

/// Whole sprite records placed relative to an object, for what outlives the layout it came from: whatever a piece
/// carries (its motion, raw images, shift class, object) reaches the picture with it.
using SpritePieces = SmallList<Sprite, kMaxPieces>;

SpritePieces as_sprites(const Pieces& pieces);

/// How the video chip draws its sprites.
struct SpriteMode {
    bool tall = false;
    bool shifted = false;  ///< 8 pixels to the left
};

/// `right` and `bottom` are exclusive.
struct PieceBox {
    float left, top, right, bottom;

    float centre_x() const { return (left + right) / 2; }
    float centre_y() const { return (top + bottom) / 2; }
};

/// The box around an object at (x, y), which must have pieces.
template <class List>
PieceBox box_of(const List& pieces, float x, float y) {
    const auto [leftmost, rightmost] = std::ranges::minmax(pieces, {}, [](const auto& piece) { return piece.x; });
    const auto [highest, lowest] = std::ranges::minmax(pieces, {}, [](const auto& piece) { return piece.y; });
    const int height = Sprite{.tall = lowest.tall}.height();
    return {x + leftmost.x, y + highest.y, x + rightmost.x + Sprite::kWidth, y + lowest.y + height};
}

/// The byte at a Z80 address while the layouts' bank is mapped; 0 beyond the image.
u8 rom_byte(ByteSpan rom, int address);

/// None when there is no layout at that Z80 address.
Pieces decode_sprite_layout(ByteSpan rom, u16 address, SpriteMode mode);

}  // namespace render
