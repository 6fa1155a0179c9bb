/*
 * Gives the leftward slot a block table whose blocks face the other way, by pointing them at tile
 * records that hold the mirror image. Bytes that the slot's old table used and the base table does
 * not, and the 0xFF padding at the bank's end, are first gathered into ranges. Each used block
 * then shares a record that already is its mirror or takes space from those ranges, and the
 * pointers are written last. The space has to be worked out before that, because it is read from
 * the old pointers.
 */
#include "randomizer/level/turn_blocks.h"

#include <algorithm>
#include <bitset>

#include "base/bytes.h"
#include "randomizer/level/bank_space.h"
#include "randomizer/level/block_table.h"
#include "randomizer/level/pack.h"
#include "render/level_records.h"

namespace stagegen {
namespace {

constexpr int kBlockBankOffset = render::kBlockBank * kBankSize;
constexpr int kFirstRecord = 0x400;  ///< Block tables lie below this.
constexpr int kRecordBytes = sizeof(TileWords);

using BankBytes = std::bitset<kBankSize + kRecordBytes>;

// A record may begin in the bank's last bytes and run over its end; the extra kRecordBytes in
// BankBytes keep those marks inside the set.
BankBytes record_bytes(ByteSpan rom, int table) {
    BankBytes marked;
    for (int block = 0; block < kBlockCount; ++block) {
        const int record = tile_record_offset(rom, table, block) - kBlockBankOffset;
        for (int i = 0; i < kRecordBytes; ++i) marked.set(record + i);
    }
    return marked;
}

std::vector<ByteRange> free_record_space(ByteSpan rom, int base_table) {
    const BankBytes needed = record_bytes(rom, base_table);
    // Records that both tables share stay out, since the new table may still point at them.
    const BankBytes spare = record_bytes(rom, banked_address(kLeftwardBlockTable)) & ~needed;
    const auto is_padding = [&](int at) { return rom[kBlockBankOffset + at] == 0xFF && !needed[at]; };
    int padding = kBankSize;
    while (padding > kFirstRecord && is_padding(padding - 1)) --padding;
    // Padding too short for a record is no room at all. Spare records that read as padding are offered with it, and
    // must not be given out twice.
    const bool offers_padding = kBankSize - padding >= kRecordBytes;
    const int spare_end = offers_padding ? padding : kBankSize;
    std::vector<ByteRange> ranges;
    for (int at = kFirstRecord; at < spare_end; ++at) {
        if (!spare[at]) continue;
        const int offset = kBlockBankOffset + at;
        if (ranges.empty() || ranges.back().end != offset) ranges.push_back({offset, offset});
        ++ranges.back().end;
    }
    if (offers_padding) ranges.push_back({kBlockBankOffset + padding, kBlockBankOffset + kBankSize});
    return ranges;
}

/// The game knows its boxes, bags and the like by their tiles, so those must not be flipped.
bool stays_as_it_is(int number, const TileWords& words) {
    if (number > block::kLastCommon) return false;
    const bool flagged = std::ranges::any_of(words, [](u16 word) { return word >> kFlagShift != 0; });
    return flagged || (((words[0] ^ words[1]) | (words[2] ^ words[3])) & kPatternBits) == 0;
}

// The left and right tiles change places in both rows and each is flipped; turning twice gives the
// block back.
TileWords turned(const TileWords& words) {
    TileWords mirror{words[1], words[0], words[3], words[2]};
    for (u16& word : mirror) word ^= kFlipBit;
    return mirror;
}

}  // namespace

TurnedBlocks turn_blocks(Bytes& rom, int base_table, std::span<const int> used) {
    std::vector<ByteRange> space = free_record_space(rom, base_table);
    const auto records = read_block_table(rom, base_table).tile_words;
    std::array<int, kBlockCount> pointers{};
    for (int number = 0; number < kBlockCount; ++number) {
        pointers[number] = base::word_at(rom, render::banked_offset(render::kBlockBank, base_table + 2 * number));
    }

    TurnedBlocks result;
    for (const int number : used) {
        const TileWords mirror = turned(records[number]);
        // A block that equals its own mirror needs no record, and counts as neither turned nor
        // unturned.
        if (stays_as_it_is(number, records[number]) || mirror == records[number]) continue;
        std::optional<int> record;
        // A twin's record belongs to the base table, so free_record_space kept it out of the
        // ranges and no new record overwrites it.
        if (const auto twin = std::ranges::find(records, mirror); twin != records.end()) {
            record = tile_record_offset(rom, base_table, static_cast<int>(twin - records.begin()));
        } else if ((record = take_space(space, kRecordBytes))) {
            for (int i = 0; i < 4; ++i) put_word(rom, *record + 2 * i, mirror[i]);
        }
        if (record) pointers[number] = banked_address(*record);
        ++(record ? result.turned : result.unturned);
    }
    // The whole table is written: a block that is unused, symmetrical or without room keeps the
    // base table's record.
    for (int number = 0; number < kBlockCount; ++number) {
        put_word(rom, kLeftwardBlockTable + 2 * number, pointers[number]);
    }
    return result;
}

}  // namespace stagegen
