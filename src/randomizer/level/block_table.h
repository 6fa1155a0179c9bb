// What a level's 256 blocks are made of, and what that means to the hero.
#pragma once

#include <array>

#include "base/types.h"

namespace stagegen {

constexpr int kBlockCount = 256;

/// A block's name-table words: top left, top right, bottom left, bottom right.
using TileWords = std::array<u16, 4>;

constexpr u16 kPatternBits = 0x1FF;
constexpr u16 kFlipBit = 0x200;
constexpr int kFlagShift = 13;

/// The collision flag in a tile word's top three bits. From 4 up it is solid.
enum Flag : int { kFlagAir, kFlagWater, kFlagBag, kFlagHazard, kFlagSolid, kFlagFixture, kFlagBreakable, kFlagBox };

constexpr int kTopQuarters = 0b0011;
constexpr int kBottomQuarters = 0b1100;
constexpr int kAllQuarters = 0b1111;

/// The bit of a block's solid quarters that covers a pixel; the coordinates are not negative.
constexpr int quarter_bit(int x, int y) { return 1 << (y / 8 % 2 * 2 + x / 8 % 2); }

/// Every question may be asked of kNoBlock, which has no flag and nothing solid.
struct BlockTable {
    std::array<TileWords, kBlockCount> tile_words{};
    std::array<u8, kBlockCount> solid_quarters{};  ///< Bit i for tile word i.
    std::array<u8, kBlockCount> flags{};           ///< The largest of the four words' flags.

    int quarters(int block) const { return block < 0 ? 0 : solid_quarters[block]; }
    int flag(int block) const { return block < 0 ? 0 : flags[block]; }

    bool solid(int block) const { return quarters(block) != 0; }
    bool full(int block) const { return quarters(block) == kAllQuarters; }
    bool hazard(int block) const { return !solid(block) && flag(block) == kFlagHazard; }
    bool bag(int block) const { return !solid(block) && flag(block) == kFlagBag; }
    bool breakable(int block) const { return solid(block) && flag(block) >= kFlagBreakable; }

    /// Solid for good: neither a box nor breakable.
    bool blocking(int block) const { return solid(block) && (flag(block) & 2) == 0; }
    /// Air or water, whatever is drawn on it.
    bool open(int block) const { return !solid(block) && flag(block) <= kFlagWater; }
    /// Plain air or plain solid: it does nothing when touched.
    bool inert(int block) const { return (flag(block) & 3) == 0; }

    void define(int block, const TileWords& words);
};

/// ROM offset of the tile record of `block` in the block table at Z80 address `table`.
int tile_record_offset(ByteSpan rom, int table, int block);

TileWords read_tile_record(ByteSpan rom, int offset);

BlockTable read_block_table(ByteSpan rom, int table);

}  // namespace stagegen
