// The game's sprite layouts: the pieces of a picture and the tiles that they show.
#pragma once

#include "arena/arena.h"

namespace game {

inline constexpr int kLayoutPieces = 12;
inline constexpr int kCompactPieces = 8;
inline constexpr int kSetTiles = 16;

/// The colour owner of a boat lying about; players are 0 to 3.
inline constexpr int kBoatOwner = 4;

/// What `load_layout` hands back: offsets from the picture's top left, and tiles within its slot.
struct Layout {
    int count = 0;
    std::array<int, kLayoutPieces> y{}, x{}, tile{};
    int first_tile = 0;  ///< of the slot

    /// Past the rightmost piece and the lowest, which is below 0 when every piece lies left of or above the origin;
    /// 0 without pieces.
    int width() const;
    int height() const;
};

/// The pieces of the sprite layout entry at `offset`, at most twelve; `first_tile` is left 0.
Layout layout_pieces(ByteSpan rom, u32 offset);

/// The tile set that the sprite layout entry at `offset` draws from: a count byte, then a word a tile.
u32 layout_set(ByteSpan rom, u32 offset);
/// Where tile `tile` of a tile set begins: 8 rows of 3 plane bytes.
u32 set_tile(ByteSpan rom, u32 set, int tile);

/// A compact layout of enemies, puffs and the ghost: at most eight pieces.
struct CompactLayout {
    int count = 0;
    std::array<int, kCompactPieces> y{}, x{}, tile{};

    /// Past the lowest piece, as `Layout::height`.
    int height() const;
};

CompactLayout compact_layout(ByteSpan rom, u32 offset);

/// Frame `frame` of an animation table: a count byte (0 counts as 1) and a word a frame.
u32 table_frame(ByteSpan rom, u32 table, int frame);

}  // namespace game
