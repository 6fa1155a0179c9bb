/*
 * Writes a generated castle into a ROM image: its rooms as a square layout of screens, its object
 * lists with their pointer table, and its header bytes. write_castle runs these stages in order.
 * Packing works only on a Screens value, which write_level_record later hands to install_layout,
 * so a layout that doesn't fit leaves the image unchanged. Screens and lists are stored once for
 * each distinct content, and repeats share a pointer.
 */
#include <algorithm>
#include <map>

#include "base/strings.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/bank_space.h"
#include "randomizer/level/pack.h"
#include "randomizer/schedule.h"

namespace stagegen {
namespace {

/// The 14 bytes that the finale's end leans on, right after its object table: a 16 by 16 figure of tiles 0x88 to 0x8B.
constexpr u8 kFinaleBlock[] = {0x04, 0x64, 0x00, 0x00, 0x08, 0x08, 0x01, 0x88, 0x09, 0x89, 0x01, 0x8A, 0x09, 0x8B};

// The bank opens with four tables: row pointers at 0, column pointers at column_table, then the S
// by S screen pointers row by row, and the same pointers column by column. For S = 4 they start at
// 0, 8, 16 and 48, and bank.used starts at 80 to keep the screens off them.
struct Screens {
    int side = 0;  ///< S: the layout is S rows of S screens.
    LayoutBank bank;
    int column_table = 0;
};

int screen_table(int side) { return 4 * side; }
int column_order_table(int side) { return 4 * side + 2 * side * side; }

// Rows of the square from grid.rows on are filled with a screen made wholly of `wall`. Stops with
// false at the first screen that put_screen can't place, and replaces its message.
bool pack_rooms(const CastleTry& grid, int wall, Screens& screens, std::string& error) {
    const int side = screens.side = grid.stride();
    LayoutBank& bank = screens.bank;
    bank.used = 4 * side + 4 * side * side;
    screens.column_table = 2 * side;
    const BlockGrid blank(kRows, kScreenColumns, wall);
    std::map<std::vector<int>, int> packed;  // pointers by the screen's blocks
    for (int v = 0; v < side; ++v) {
        for (int c = 0; c < side; ++c) {
            const BlockGrid& screen = v < grid.rows ? grid.room({v, c}).cells : blank;
            auto known = packed.find(screen.cells);
            if (known == packed.end()) {
                const int offset = put_screen(bank, screen, error);
                if (offset < 0) {
                    error = "the castle's rooms don't fit a bank";
                    return false;
                }
                known = packed.emplace(screen.cells, banked_address(offset)).first;
            }
            put_word(bank.bytes, screen_table(side) + 2 * (v * side + c), known->second);
            // The same pointer goes in at the transposed index. With S = 4, row 1 and column 2
            // give 16 + 2 * 6 = 28 above and 48 + 2 * 9 = 66 here.
            put_word(bank.bytes, column_order_table(side) + 2 * (c * side + v), known->second);
        }
    }
    for (int i = 0; i < side; ++i) {
        put_word(bank.bytes, 2 * i, banked_address(screen_table(side) + 2 * side * i));
        put_word(bank.bytes, screens.column_table + 2 * i, banked_address(column_order_table(side) + 2 * side * i));
    }
    return true;
}

// Places the lists first and writes the table once every pointer is known. `mark` becomes the
// offset of the finale's block, or 0 for other castles. On false the image may already hold some
// lists, but not the table.
bool place_castle_lists(const Castle& castle, Bytes& rom, u16& mark, std::string& error) {
    const CastleTry& grid = castle.current;
    const int slots_per_row = grid.columns + 1;
    const int slots = grid.stride() * slots_per_row + 1;
    std::vector<ObjectList> lists;
    for (const CastleRoom& room : grid.rooms) lists.push_back(room.list);
    std::optional<Cell> finale_room;
    if (castle.finale()) finale_room = grid.end_room;
    const CastleLists castle_lists{lists, grid.stride(), grid.rows, slots_per_row, finale_room};

    std::vector<ByteRange> ranges = enemy_bank_ranges(rom);
    // With 21 slots the table ends at 0xBEB6 + 42 = 0xBEE0, and the finale's 14 bytes move that to
    // 0xBEEE.
    const int table_end = kStageObjectTable + 2 * slots + (castle.finale() ? std::ssize(kFinaleBlock) : 0);
    if (table_end > kObjectBankEnd) {
        error = "the castle's enemies don't fit";
        return false;
    }
    // take_space tries the ranges in order, so the tail behind the table is used before the space
    // of any level's old lists.
    ranges.insert(ranges.begin(), ByteRange{table_end, kObjectBankEnd});

    std::map<ObjectList, int> placed;  // pointers by the list's bytes
    std::vector<int> pointers;
    for (int slot = 0; slot < slots; ++slot) {
        const ObjectList list = castle_room_list(castle_lists, slot);
        auto known = placed.find(list);
        if (known == placed.end()) {
            const std::optional<int> offset = take_space(ranges, static_cast<int>(list.size()));
            if (!offset) {
                error = "the castle's enemies don't fit";
                return false;
            }
            put_bytes(rom, *offset, list);
            known = placed.emplace(list, banked_address(*offset)).first;
        }
        pointers.push_back(known->second);
    }
    mark = 0;
    if (castle.finale()) {
        mark = static_cast<u16>(kStageObjectTable + 2 * slots);
        put_bytes(rom, mark, kFinaleBlock);
    }
    for (int slot = 0; slot < slots; ++slot) put_word(rom, kStageObjectTable + 2 * slot, pointers[slot]);
    return true;
}

void write_level_record(const Castle& castle, const Screens& screens, Bytes& rom) {
    const int slots_per_row = castle.current.columns + 1;
    const int header = install_layout(rom, castle.level, screens.bank, screens.column_table);
    rom[header + render::kHeaderStartColumn] = 1;
    rom[header + render::kHeaderStartRow] = 1;
    rom[header + render::kHeaderLastColumn] = static_cast<u8>(slots_per_row);
    rom[header + render::kHeaderLastRow] = static_cast<u8>(slots_per_row);
    rom[header + render::kHeaderScrollFlags] = kCastleScrollFlags;
    const CastleLevelBytes& bytes = castle.finale() ? kFinaleLevelBytes : kCastleLevelBytes;
    // The 0xFF lands right after the zeros: at 0x97DD + 5 = 0x97E2, or at 0x9800 + 7 = 0x9807 for
    // the finale.
    std::fill_n(rom.begin() + bytes.offset, bytes.zeros, u8{0});
    rom[bytes.offset + bytes.zeros] = 0xFF;
}

/// Creatures whose feet are over air or below the room.
int standing_count(const Castle& castle) {
    const CastleTry& grid = castle.current;
    int count = 0;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 1; column <= grid.columns; ++column) {
            const CastleRoom& room = grid.room({row, column});
            for (const ObjectEntry& entry : screen_entries(room.list)) {
                const int gap = castle.source.gap_of(entry.kind);
                if (gap == 0) continue;
                const int foot = entry.y + gap;
                // A room is 12 rows of 16 pixels, so a foot at 192 or more counts without a block
                // lookup. Otherwise y = 150 with a gap of 24 gives 174, which is row 10, and x =
                // 40 is column 2.
                count += foot >= 192 || !castle.table().solid(room.cells.get(foot / 16, entry.x / 16));
            }
        }
    }
    return count;
}

// The bracket opened by the first piece is closed by the one that names the end room, so the
// number of tries fits between them. A path length of 7 reads as 8 rooms.
std::string describe_castle(const Castle& castle, int tries) {
    const CastleTry& grid = castle.current;
    std::string text = base::format("level %d tiles, a castle of %d x %d rooms, %d on the way through (made in %d",
                                    castle.level, grid.columns, grid.rows, grid.path_length() + 1, tries);
    text += tries == 1 ? " try" : " tries";
    text += castle.finale() ? "), Grumok the Great's room at " : "), the rice ball's room at ";
    return text + base::format("%d,%d", grid.end_room.column, grid.end_room.row);
}

}  // namespace

bool write_castle(Castle& castle, Bytes& rom, StageInfo* info, std::string& error) {
    const std::string route = castle_route(castle);
    Screens screens;
    if (!pack_rooms(castle.current, castle.blocks().wall, screens, error)) return false;
    u16 mark = 0;
    if (!place_castle_lists(castle, rom, mark, error)) return false;
    write_level_record(castle, screens, rom);
    if (!info) return true;

    const CastleTry& grid = castle.current;
    info->level_slot = castle.level;
    info->screens = info->features = grid.columns * grid.rows;
    info->castle = grid.counts;
    // The route and the mark go in after the counts, since that assignment would overwrite them.
    info->castle.route = route;
    info->castle.mark = mark;
    info->floating.count = standing_count(castle);
    info->castle_level = castle.level;
    info->description = describe_castle(castle, grid.number + 1);
    return true;
}

}  // namespace stagegen
