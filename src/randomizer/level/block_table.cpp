/*
 * Follows a level's block table to the tile records in the same bank, and derives each block's
 * solid quarters and flag from its four words.
 */
#include "randomizer/level/block_table.h"

#include <algorithm>

#include "base/bytes.h"
#include "render/level_records.h"

namespace stagegen {

using base::word_at;
using render::banked_offset;

// Replaces any earlier definition of the block. The word 0x8088 has the flag 0x8088 >> 13 = 4,
// which is solid; four words with flags 0, 0, 4, 4 give solid_quarters 0b1100 and flags 4.
void BlockTable::define(int block, const TileWords& words) {
    tile_words[block] = words;
    solid_quarters[block] = 0;
    flags[block] = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const u8 flag = words[quarter] >> kFlagShift;
        if (flag >= kFlagSolid) solid_quarters[block] |= 1 << quarter;
        flags[block] = std::max(flags[block], flag);
    }
}

int tile_record_offset(ByteSpan rom, int table, int block) {
    return banked_offset(render::kBlockBank, word_at(rom, banked_offset(render::kBlockBank, table + 2 * block)));
}

TileWords read_tile_record(ByteSpan rom, int offset) {
    return {word_at(rom, offset), word_at(rom, offset + 2), word_at(rom, offset + 4), word_at(rom, offset + 6)};
}

BlockTable read_block_table(ByteSpan rom, int table) {
    BlockTable blocks;
    for (int block = 0; block < kBlockCount; ++block) {
        blocks.define(block, read_tile_record(rom, tile_record_offset(rom, table, block)));
    }
    return blocks;
}

}  // namespace stagegen
