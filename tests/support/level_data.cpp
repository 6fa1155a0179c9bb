/*
 * Finds a tile of a level by following pointers through the image: a table named in RAM, a list, a
 * packed screen of 16 by 12 blocks, then the block's four tile words.
 */
#include "support/level_data.h"

#include "core/ram_map.h"

namespace test {
namespace {

constexpr unsigned kBlockBank = 5;

// Above 0x80 the control byte counts literal bytes, below it repeats of one byte: 03 07 82 01 02
// 00 gives 07 07 07 01 02.
Bytes unpack(const Bytes& image, unsigned at) {
    Bytes blocks;
    for (unsigned control; (control = image[at++]) != 0;) {
        for (unsigned each = 0; each < control % 0x80; ++each) blocks.push_back(image[control > 0x80 ? at++ : at]);
        at += control < 0x80;
    }
    return blocks;
}

}  // namespace

u16 word_at(const Bytes& image, unsigned offset) { return static_cast<u16>(image[offset] | image[offset + 1] << 8); }

u16 block_word(const Bytes& image, unsigned table, unsigned block, unsigned corner) {
    return word_at(image, in_bank(kBlockBank, word_at(image, in_bank(kBlockBank, table) + 2 * block)) + 2 * corner);
}

u16 level_word(const tss::Machine& machine, int x, int y, bool by_column) {
    const Bytes& image = machine.rom;
    const unsigned bank = machine.ram_at(ram::kLayoutBank) % 0x80;
    const unsigned table = machine.ram_word(by_column ? ram::kColumnTable : ram::kRowTable);
    const unsigned list = word_at(image, in_bank(bank, table) + 2 * (by_column ? x / 32 : y / 24));
    const unsigned screen = word_at(image, in_bank(bank, list) + 2 * (by_column ? y / 24 : x / 32));
    // By rows, tile (37, 5) is in screen 1 of list 0, at block 2 * 16 + 2 = 34, corner 3.
    const u8 block = unpack(image, in_bank(bank, screen)).at(y % 24 / 2 * 16 + x % 32 / 2);
    return block_word(image, machine.ram_word(ram::kBlockTable), block, y % 2 * 2 + x % 2);
}

}  // namespace test
