#include "render/entities/sprite_layout.h"

#include "base/bytes.h"
#include "render/level_map.h"

namespace render {

PieceBox box_of(const Pieces& pieces, float x, float y) {
    const auto [leftmost, rightmost] = std::ranges::minmax(pieces, {}, &Piece::x);
    const auto [highest, lowest] = std::ranges::minmax(pieces, {}, &Piece::y);
    return {x + leftmost.x, y + highest.y, x + rightmost.x + Sprite::kWidth, y + lowest.y + lowest.at(0, 0).height()};
}

u8 rom_byte(ByteSpan rom, int address) {
    return base::byte_at(rom, address >= rom::kPagedWindow ? banked_offset(kObjectListBank, address) : address);
}

// A count, a spare byte, each piece's y, and then each one's x and pattern.
Pieces decode_sprite_layout(ByteSpan rom, u16 address, SpriteMode mode) {
    const int count = in_paged_window(address) ? rom_byte(rom, address) : 0;
    if (count > kMaxPieces) return {};
    Pieces pieces;
    for (int i = 0; i < count; ++i) {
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
