// Level 1's record for a shaft: its ten screens in one column, and a bottom row of three that runs out to the right.
#include "base/bytes.h"
#include "base/strings.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/pack.h"
#include "randomizer/level/probes.h"
#include "randomizer/schedule.h"
#include "randomizer/shaft/parts.h"

namespace stagegen {
namespace {

using base::word_at;

// Packs the twelve screens into a fresh bank image behind its pointer tables, writes that bank
// over the layout bank, then points level 1's header and object table at the new data.
// `write_shaft_record` does the packing first because `write_tables` needs the offsets it
// produces; `write_lists` adds the object lists, and the facts are counted last.
constexpr int kFirstScreenOffset = 96;
constexpr int kFirstListAddress = kStageObjectTable + 2 * kStageScreens;

/// Row table at word 0, the bottom row's screens at word 5, a short row at word 8 and the shaft's column at word 11;
/// the rest point at zeros.
void write_tables(Bytes& bank, const std::array<int, kStageScreens>& screens) {
    // Addresses of words 5, 8, 11, 24 and 24. The header's column table starts at the third entry,
    // so its first column is the list at word 11.
    const int rows[] = {0x800A, 0x8010, 0x8016, 0x8030, 0x8030};
    for (int i = 0; i < 5; ++i) put_word(bank, 2 * i, rows[i]);
    // Screen 9 ends the shaft's column and begins the bottom row, which is how the two join.
    const int listed[] = {9, 10, 11, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 16; ++i) put_word(bank, 2 * (5 + i), banked_address(screens[listed[i]]));
    // These point at byte 80, between the last table word, ending at byte 73, and the first screen
    // at 96.
    for (int word = 24; word <= 36; ++word) put_word(bank, 2 * word, 0x8050);
}

void write_lists(Bytes& rom, const ShaftRecord& record) {
    // Must be read before the pointer is replaced at the end, or screen 0 would be looked up in
    // the new table.
    const int own_table = word_at(rom, render::object_table_pointer(kShaftSlot));
    int next = kFirstListAddress;
    for (int screen = 0; screen < kStageScreens; ++screen) {
        int address = next;
        if (screen == 0 && record.keeps_first_list) {
            address = word_at(rom, render::banked_offset(render::kObjectListBank, own_table));
        } else {
            // `next` serves both as the ROM offset and as the address stored in the table.
            put_bytes(rom, next, record.lists[screen]);
            next += static_cast<int>(record.lists[screen].size());
        }
        put_word(rom, kStageObjectTable + 2 * screen, address);
    }
    put_word(rom, render::object_table_pointer(kShaftSlot), kStageObjectTable);
}

}  // namespace

void write_shaft_record(Bytes& rom, ShaftRecord& record, const BlockTable& table, StageInfo& facts) {
    Bytes bank(kBankSize);
    std::array<int, kStageScreens> offsets{};
    int used = kFirstScreenOffset;
    for (int screen = 0; screen < kStageScreens; ++screen) {
        BlockGrid& blocks = record.screens[screen];
        // Changes the caller's record in place, and has to come before packing to reach the ROM.
        replace_flag7_blocks(blocks, table);
        Bytes packed;
        pack_screen(blocks, packed);
        put_bytes(bank, used, packed);
        offsets[screen] = used;
        used += static_cast<int>(packed.size());
    }
    write_tables(bank, offsets);
    put_bytes(rom, kLayoutBankOffset, bank);

    const int header = render::read_level_header(rom, kShaftSlot).offset;
    rom[header + render::kHeaderBank] = kLayoutBankByte;
    put_word(rom, header + render::kHeaderRowTable, banked_address(0));
    put_word(rom, header + render::kHeaderColumnTable, banked_address(4));
    if (record.block_table >= 0) put_word(rom, header + render::kHeaderBlockTable, record.block_table);

    write_lists(rom, record);

    facts.level_slot = kShaftSlot;
    facts.screens = kStageScreens;
    facts.features = kShaftFeatures;
    KindSet listed;
    // A kept first list isn't in the record, so its objects aren't counted.
    for (int screen = record.keeps_first_list ? 1 : 0; screen < kStageScreens; ++screen) {
        for (const ObjectEntry& entry : screen_entries(record.lists[screen])) {
            ++facts.enemy_count;
            // Lists a kind once, in order of appearance: 0a, 1f, 0a gives "0a 1f" but adds 3 to
            // the count.
            if (!listed[entry.kind]) facts.enemy_kinds += base::format("%s%02x", listed.any() ? " " : "", entry.kind);
            listed.set(entry.kind);
        }
    }
}

}  // namespace stagegen
