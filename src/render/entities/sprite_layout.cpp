/*
 * Reads an object's layout out of the ROM into a list of pieces, each an offset from the object.
 */
#include "render/entities/sprite_layout.h"

#include "base/bytes.h"
#include "render/level_map.h"

namespace render {

SpritePieces as_sprites(const Pieces& pieces) {
    SpritePieces sprites;
    // Placing a piece at (0, 0) leaves its offsets as the sprite's position.
    for (const Piece& piece : pieces) sprites.push_back(piece.at(0, 0));
    return sprites;
}

u8 rom_byte(ByteSpan rom, int address) {
    return base::byte_at(rom, address >= rom::kPagedWindow ? banked_offset(kObjectListBank, address) : address);
}

// A count, a spare byte, each piece's y, and then each one's x and pattern.
Pieces decode_sprite_layout(ByteSpan rom, u16 address, SpriteMode mode) {
    // An address outside the paged window gives an empty list.
    const int count = in_paged_window(address) ? rom_byte(rom, address) : 0;
    if (count > kMaxPieces) return {};
    Pieces pieces;
    for (int i = 0; i < count; ++i) {
        // With 3 pieces at address A, the y bytes lie at A+2 to A+4 and the pairs start at A+5.
        const int pair = address + 2 + count + 2 * i;
        pieces.push_back({
            .x = static_cast<s16>(static_cast<s8>(rom_byte(rom, pair)) - (mode.shifted ? 8 : 0)),
            .y = static_cast<s16>(static_cast<s8>(rom_byte(rom, address + 2 + i)) + 1),
            .cell = static_cast<u8>(rom_byte(rom, pair + 1) & (mode.tall ? 0xFE : 0xFF)),
            .tall = mode.tall,
        });
    }
    return pieces;
}

}  // namespace render
