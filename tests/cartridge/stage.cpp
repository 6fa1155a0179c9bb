/*
 * Builds a cartridge image in which one level slot holds a stage drawn as rows of text marks. The
 * stage's screens go into bank 8 and its object lists from 0xBEB6 on, while its blocks and the
 * rest of its look are borrowed from the level that `look` names. The block table is read before
 * the slot's header is overwritten, so slot and look may be the same level. Words are stored low
 * byte first.
 */
#include "cartridge/stage.h"

#include <algorithm>

#include "core/rom_map.h"
#include "support/files.h"
#include "support/level_data.h"

namespace test {
namespace {

constexpr unsigned kLayoutBank = 8;
constexpr unsigned kObjectTable = 0xBEB6, kStarts = 0xDA3, kMounts = 0xE1E;
constexpr unsigned kLookTables[] = {0xE7D, 0x1112, 0x1142, 0xD2C, 0x156D, 0xC480};
constexpr int kBlocksAcross = 16, kBlocksDown = 12;
constexpr u8 kStarBox = 3, kMoneyBlock = 10, kBreakableBlock = 16, kFirstFreeBlock = 34;

void put_word(Bytes& image, unsigned offset, unsigned word) {
    image[offset] = static_cast<u8>(word);
    image[offset + 1] = static_cast<u8>(word >> 8);
}

u8 block_of(char mark) {
    return mark == 'x' ? kBreakableBlock : mark == '$' ? kMoneyBlock : mark == '*' ? kStarBox : 0;
}

u8 ground_block(const Bytes& image, unsigned table) {
    const auto is_ground = [&](unsigned block) {
        return block_word(image, table, block, 0) >> 13 == 4 && block_word(image, table, block, 3) >> 13 == 4;
    };
    // The u8 counter wraps from 255 to 0, which ends the search, so 0 comes back when blocks 34 to
    // 255 hold no ground.
    u8 block = kFirstFreeBlock;
    while (block != 0 && !is_ground(block)) ++block;
    return block;
}

/// Each row of a screen is one literal run.
void write_screens(Bytes& image, const Stage& stage, int screens, u8 ground) {
    const unsigned bank = kLayoutBank * rom::kBankSize;
    put_word(image, bank, 0x8002);
    // Pointers count the bank's start as 0x8000: with two screens the list fills 0x8002 to 0x8005
    // and the first screen starts at 0x8006.
    unsigned at = bank + 2 + 2 * screens;
    for (int screen = 0; screen < screens; ++screen) {
        put_word(image, bank + 2 + 2 * screen, 0x8000 + at - bank);
        // Rows sit at the bottom of the twelve: a stage of one row runs from -11 to 0, and the
        // negative rows come out blank.
        for (int row = static_cast<int>(stage.rows.size()) - kBlocksDown; row < std::ssize(stage.rows); ++row) {
            image[at++] = 0x80 + kBlocksAcross;
            for (int column = 0; column < kBlocksAcross; ++column) {
                const char mark = row < 0 ? ' ' : stage.rows[row][screen * kBlocksAcross + column];
                image[at++] = mark == '#' ? ground : block_of(mark);
            }
        }
        image[at++] = 0;
    }
}

void write_lists(Bytes& image, const Stage& stage, int screens) {
    constexpr int kLeftwardEntries = 8;
    put_word(image, rom::kObjectTables + 2 * stage.slot, kObjectTable);
    unsigned at = kObjectTable + 2 * kLeftwardEntries;
    for (int screen = 0; screen < screens; ++screen) {
        // Leftward lists take the last of the eight entries: three screens use entries 5, 6 and 7.
        put_word(image, kObjectTable + 2 * (stage.leftward ? kLeftwardEntries - screens + screen : screen), at);
        const bool listed = screen < std::ssize(stage.lists) && !stage.lists[screen].empty();
        for (const u8 byte : listed ? stage.lists[screen] : Bytes{0}) image[at++] = byte;
    }
}

}  // namespace

Bytes install(const Stage& stage) {
    Bytes image = cartridge();
    image.resize(rom::kWorkingSize);
    const int screens = static_cast<int>(stage.rows.front().size()) / kBlocksAcross;
    const u16 blocks = word_at(image, word_at(image, rom::kLevelHeaders + 2 * stage.look) + 10);
    write_screens(image, stage, screens, ground_block(image, blocks));
    write_lists(image, stage, screens);
    for (const unsigned table : kLookTables)
        put_word(image, table + 2 * (stage.slot - 1), word_at(image, table + 2 * (stage.look - 1)));

    const unsigned header = word_at(image, rom::kLevelHeaders + 2 * stage.slot);
    const int bytes[] = {
        0x88, 0, 0x80, 0, 0x80, stage.leftward ? screens : 1, 0, screens - 1, 0, stage.leftward ? 4 : 8};
    std::ranges::transform(bytes, image.begin() + header, [](int byte) { return static_cast<u8>(byte); });
    put_word(image, header + 10, blocks);
    // x goes in the low byte, y in the high.
    put_word(image, kStarts + 2 * (stage.slot - 1), stage.start_x | stage.start_y << 8);
    image[kMounts + stage.slot] = 0;
    return image;
}

}  // namespace test
