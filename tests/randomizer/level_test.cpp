/*
 * Exercises the level code in layers: packing and unpacking screens, editing object lists, finding
 * spare room in a bank, mirroring blocks, and probing drawn maps for ground, ledges and seams.
 * Inputs are hand-written bytes, a blank image, a copy of the cartridge or a map drawn as text, so
 * a test that edits an image leaves the others unaffected. The drawn block table is shared but
 * read through a const reference. A drawing fills the bottom of a twelve-row grid, so a four-line
 * map occupies rows 8 to 11, and the row numbers in the assertions count that way.
 */
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "fixtures.h"
#include "randomizer/level/bank_space.h"
#include "randomizer/level/kinds.h"
#include "randomizer/level/pack.h"
#include "randomizer/level/probes.h"
#include "randomizer/level/room_probes.h"
#include "randomizer/level/turn_blocks.h"
#include "randomizer/level/unpack.h"

using namespace stagegen;
using test::draw;

namespace {

// The function-local static behind this is built on first call, so binding it during start-up does
// not depend on the order in which source files are initialised.
const BlockTable& blocks = test::drawn_blocks();

Bytes packed(const BlockGrid& screen) {
    Bytes bytes;
    pack_screen(screen, bytes);
    return bytes;
}

// A list is one count byte plus four bytes per entry, so list_of(36) takes 145 bytes. The trimming
// test depends on these sizes.
ObjectList list_of(int count) { return make_list(Entries(count, {0x30, 64, 64, 0})); }

}  // namespace

TEST(Packing, RunsAndLiteralsEndAt127) {
    // Twelve rows of sixteen make 192 equal blocks. A run is a length and a value, and a length
    // stops at 127, so the screen becomes 127 + 65 and a closing 0.
    BlockGrid screen(kRows, kScreenColumns, 7);
    EXPECT_EQ(packed(screen), (Bytes{127, 7, 65, 7, 0}));

    // A literal is 0x80 plus its length, followed by the blocks themselves. The pair of 2s stays
    // inside the literal of four instead of becoming a run, and the 188 blocks left split into 127
    // + 61.
    std::ranges::copy(std::array{1, 2, 2, 3}, screen.cells.begin());
    EXPECT_EQ(packed(screen), (Bytes{0x84, 1, 2, 2, 3, 127, 7, 61, 7, 0}));

    // No two neighbours are equal, so the whole screen is literals: 1 + 127 + 1 + 65 + 1 = 195
    // bytes, with the second length byte at index 128.
    for (int i = 0; i < 192; ++i) screen.cells[i] = i % 2;
    const Bytes literals = packed(screen);
    ASSERT_EQ(literals.size(), 195u);
    EXPECT_EQ(literals[0], 0x80 + 127);
    EXPECT_EQ(literals[128], 0x80 + 65);
}

TEST(Packing, EveryScreenOfTheCartridgeSurvives) {
    for (int number = 2; number <= 17; ++number) {
        Level level;
        std::string error;
        // The final 1 is needed for level 11, which the default refuses because it isn't one row
        // of screens.
        ASSERT_TRUE(unpack_level(test::cartridge(), number, level, error, 1)) << error;
        for (int index = 0; index < level.screens; ++index) {
            const BlockGrid screen = level.blocks.part(screen_area(index));
            EXPECT_EQ(unpack_screen(packed(screen), 0), screen) << "level " << number << " screen " << index;
        }
    }
}

TEST(Packing, AScreenIsExactly192BlocksInFewerThan400Runs) {
    // 127 + 64 is 191 blocks, one too few; the next line's 127 + 66 is 193, one too many.
    EXPECT_FALSE(unpack_screen(Bytes{127, 1, 64, 1, 0}, 0));
    EXPECT_FALSE(unpack_screen(Bytes{127, 1, 66, 1, 0}, 0));
    // Each 0x80 is a literal of length zero: it adds no block but counts as a run. 397 of them and
    // the two real runs make 399, which is accepted; the one inserted below makes 400.
    Bytes padded(397, 0x80);
    padded.insert(padded.end(), {127, 1, 65, 1, 0});
    EXPECT_TRUE(unpack_screen(padded, 0));
    padded.insert(padded.begin(), 0x80);
    EXPECT_FALSE(unpack_screen(padded, 0));
}

TEST(Packing, ABankFillsToItsLastByteAndNoFurther) {
    const BlockGrid screen(kRows, kScreenColumns, 7);
    std::string error;
    // A uniform screen packs to five bytes, so it ends exactly at the end of the bank. The value
    // returned is the offset at which it was put.
    LayoutBank bank{kBankSize - 5};
    EXPECT_EQ(put_screen(bank, screen, error), kBankSize - 5);
    // Now one byte too few is left. The refusal must leave the used count alone, so that the bank
    // can still take something smaller.
    bank.used = kBankSize - 4;
    EXPECT_EQ(put_screen(bank, screen, error), -1);
    EXPECT_EQ(bank.used, kBankSize - 4);
    EXPECT_EQ(error, "the stage's layout is too big for a bank");
}

TEST(Unpacking, TellsWhyALevelCannotBeRead) {
    Bytes image = test::cartridge();
    Level level;
    std::string error;
    EXPECT_FALSE(unpack_level(image, 11, level, error));
    EXPECT_EQ(error, "level 11 isn't one row of screens");

    const auto header = render::read_level_header(image, 2);
    // Two lookups lead to the screen: the row table's first word gives the row's own table, and
    // word 1 of that gives screen 1.
    const int second_screen = layout_word(image, header, layout_word(image, header, header.row_table, 0), 1);
    // A leading 0 ends the packed data at once, leaving the screen with no blocks instead of 192.
    image[render::banked_offset(header.bank, second_screen)] = 0;
    EXPECT_FALSE(unpack_level(image, 2, level, error));
    EXPECT_EQ(error, "level 2: screen 1 didn't unpack");
}

TEST(Unpacking, ANumberPastTheTableIsReadLikeAnyOther) {
    // Its word in the header table is made to lead to level 2's header.
    Bytes image = test::cartridge();
    constexpr int kPastTheTable = 19;
    // Header words are two bytes each, so level 2's is at offset 4 and number 19's at offset 38.
    for (const int byte : {0, 1})
        image[rom::kLevelHeaders + 2 * kPastTheTable + byte] = image[rom::kLevelHeaders + 4 + byte];
    Level beyond, second;
    std::string error;
    EXPECT_TRUE(unpack_level(image, kPastTheTable, beyond, error)) << error;
    ASSERT_TRUE(unpack_level(image, 2, second, error)) << error;
    EXPECT_EQ(beyond.blocks, second.blocks);
}

TEST(Unpacking, ObjectsAreFiledByTheCountAfterAtMostEightControlRecords) {
    // Screen 0 of level 2 is given a list whose count byte, after eight control records, has its top bit set.
    Bytes image = test::cartridge();
    constexpr int kSpareBytes = 0x9000;  // bank 2, which level 2's screens do not use
    Bytes list;
    for (int record = 0; record < 8; ++record) list.insert(list.end(), {0x82, 0});
    // Read as a control record this byte would shift everything after it. Following eight records
    // it has to be taken as a count of 128.
    list.push_back(0x80);
    for (int entry = 0; entry < 0x80; ++entry) list.insert(list.end(), {0x30, 0x40, 0x10, 0});
    put_bytes(image, kSpareBytes, list);
    put_word(image, render::banked_offset(render::kObjectListBank, object_table(image, 2)),
             banked_address(kSpareBytes));
    Level level;
    std::string error;
    ASSERT_TRUE(unpack_level(image, 2, level, error)) << error;
    EXPECT_EQ(level.screen_lists[0], list);
    // The third byte of an entry is its x position: 0x10 is 16 pixels, which is column 1.
    EXPECT_EQ(level.column_objects[1].size(), 0x80u);
}

TEST(ObjectLists, EditsKeepControlRecordsAndTheTail) {
    // An object record, an arm record that also has bit 2, and a data record.
    const Bytes controls{0x81, 1, 2, 3, 4, 0x86, 1, 0x88, 2, 9, 9};
    // The records take 5, 2 and 4 bytes, the last because its second byte announces two data
    // bytes. The count is therefore at index 11.
    ObjectList list = controls;
    list.insert(list.end(), {4, 0x51, 0, 0, 0, 0x51, 0, 0, 1, 0x52, 0, 0, 0, 0x52, 0, 0, 1, 0xEE});
    EXPECT_EQ(list_count_pos(list), 11);
    EXPECT_EQ(read_object_list(list, 0).size(), list.size() - 1);

    // What goes is 0x51 with a last byte of 0 and 0x52 with a last byte of 1. The count drops from
    // 4 to 2, while the 0xEE after the entries stays.
    drop_kind_51_52(list);
    Bytes expected = controls;
    expected.insert(expected.end(), {2, 0x51, 0, 0, 1, 0x52, 0, 0, 0, 0xEE});
    EXPECT_EQ(list, expected);

    // The record announces 200 bytes that the list doesn't have, so there are no entries to read.
    // Below, a count of 3 with five bytes behind it gives just the one whole entry.
    EXPECT_TRUE(screen_entries(Bytes{0x88, 200}).empty());
    EXPECT_EQ(screen_entries(Bytes{3, 1, 2, 3, 4, 5}).size(), 1u);

    // An end record put into a list that already has eight control records leaves its entries where they were.
    ObjectList crowded;
    for (int record = 0; record < 8; ++record) crowded.insert(crowded.end(), {0x82, 0});
    crowded.insert(crowded.end(), {1, 0x30, 0x40, 0x50, 0x60});
    add_end_record(crowded, {0x44, 0x80, 0xA0, 0});
    // The count was at 16, after eight records of two bytes, and the end record puts five bytes
    // ahead of it.
    EXPECT_EQ(list_count_pos(crowded), 21);
    EXPECT_EQ(screen_entries(crowded), (Entries{{0x30, 0x40, 0x50, 0x60}}));
}

TEST(ObjectLists, TrimmingStartsAt307BytesWithTheFullestList) {
    // 145 + 161 = 306 bytes, one short of the size at which trimming starts.
    std::vector<ObjectList> lists{list_of(36), list_of(40)};
    trim_object_lists(lists);
    EXPECT_EQ(lists, (std::vector{list_of(36), list_of(40)}));

    // The empty list still costs its count byte, which brings the first group to 307. One entry
    // leaves its fullest list, making 303. The 60-entry list is alone in group 1 with 241 bytes,
    // so it is neither trimmed nor counted with the others.
    lists.insert(lists.end(), {list_of(0), list_of(60)});
    trim_object_lists(lists, std::array{0, 0, 0, 1});
    EXPECT_EQ(lists, (std::vector{list_of(36), list_of(39), list_of(0), list_of(60)}));
}

TEST(ObjectLists, ACastleHasListsForItsRoomsAndItsStartRoomOnly) {
    const ObjectList story = make_list({{0x51, 0, 0, 0}, {0x30, 0, 0, 0}});
    const ObjectList filtered = make_list({{0x30, 0, 0, 0}});
    // All the source lists are the same, so any difference in the results comes from the slot
    // number alone.
    const std::vector<ObjectList> lists(12, story);
    const CastleLists castle{.lists = lists, .stride = 4, .rows = 3, .slots_per_row = 3, .finale_room = Cell{2, 2}};
    std::vector<ObjectList> slots;
    // Three rows of three slots end at slot 8; slots 9 and 10 check that a number beyond them gets
    // a list with a count of zero.
    for (int slot = 0; slot < 11; ++slot) slots.push_back(castle_room_list(castle, slot));
    const ObjectList none{0};
    EXPECT_EQ(slots,
              (std::vector{none, filtered, filtered, filtered, filtered, story, none, filtered, filtered, none, none}));
}

TEST(BankSpace, OnlyListsThatOneLevelOwnsAreOffered) {
    // Each level has a table of one list of nine bytes.
    Bytes image(0x20000);
    for (int level = 1; level <= 18; ++level) {
        put_word(image, render::object_table_pointer(level), 0x9000 + 2 * level);
        put_word(image, 0x9000 + 2 * level, 0xA000 + 16 * level);
        // A count of 2 makes the list 1 + 2 * 4 = 9 bytes long, so level 1's range runs from
        // 0xA010 up to, but not including, 0xA019.
        image[0xA000 + 16 * level] = 2;
    }
    put_word(image, 0x9000 + 2 * 3, 0xA000 + 16 * 2);  // levels 2 and 3 share one
    const std::vector<ByteRange> ranges = enemy_bank_ranges(image);
    ASSERT_EQ(ranges.size(), 15u);
    EXPECT_EQ(ranges[0], (ByteRange{0xA010, 0xA019}));
    // The second range is already level 4's, because the list shared by levels 2 and 3 belongs to
    // neither alone.
    EXPECT_EQ(ranges[1], (ByteRange{0xA040, 0xA049}));
}

TEST(TurnBlocks, MirrorsSceneryButNotTheCommonBlocksUntilRoomRunsOut) {
    Bytes image(0x20000);
    const auto define = [&](int block, int record, TileWords words) {
        put_word(image, 0x14000 + 2 * block, record);
        for (int i = 0; i < 4; ++i) put_word(image, render::banked_offset(5, record) + 2 * i, words[i]);
    };
    const TileWords slope{0x8001, 0x8002, 0x8003, 0x8004};
    define(5, 0x8500, slope);
    define(34, 0x8500, slope);
    define(35, 0x8508, {5, 6, 7, 8});
    // This is already the mirror image of block 35: the words of each pair change places and gain
    // 0x200. Block 35 can point at this record without using up a spare one.
    define(36, 0x8510, {0x206, 0x205, 0x208, 0x207});
    define(37, 0x8518, {9, 10, 11, 12});
    put_word(image, kLeftwardBlockTable, 0x8600);  // one record of the slot's own to reuse

    const TurnedBlocks result = turn_blocks(image, 0x8000, std::array{5, 34, 35, 37});
    // Blocks 34 and 35 are turned. Block 34 takes the only spare record, so nothing is left for
    // 37, which keeps its plain words. Block 5 counts in neither total and stays as it was, though
    // it shares its record with 34.
    EXPECT_EQ(result.turned, 2);
    EXPECT_EQ(result.unturned, 1);
    const auto words = read_block_table(image, 0x8200).tile_words;
    EXPECT_EQ(words[5], slope);
    EXPECT_EQ(words[34], (TileWords{0x8202, 0x8201, 0x8204, 0x8203}));
    EXPECT_EQ(base::word_at(image, kLeftwardBlockTable + 2 * 35), 0x8510);
    EXPECT_EQ(words[37], (TileWords{9, 10, 11, 12}));
}

TEST(TurnBlocks, SpareRecordsInThePaddingAreGivenOutOnce) {
    // The slot's one spare record is the bank's last 8 bytes, which read as padding too; with 24 bytes of padding
    // there is room for both turned blocks. Padding of 4 bytes, too short for a record, leaves the spare record whole.
    for (const int padding : {4, 8, 24}) {
        Bytes image(0x20000);
        const auto define = [&](int block, int record, TileWords words) {
            put_word(image, 0x14000 + 2 * block, record);
            for (int i = 0; i < 4; ++i) put_word(image, render::banked_offset(5, record) + 2 * i, words[i]);
        };
        // No mirror image of this block exists here, unlike in the test above, so both blocks need
        // a record of their own.
        define(35, 0x8508, {5, 6, 7, 8});
        define(37, 0x8518, {9, 10, 11, 12});
        put_word(image, kLeftwardBlockTable, 0xBFF8);
        std::fill(image.begin() + 0x18000 - padding, image.begin() + 0x18000, 0xFF);

        const TurnedBlocks result = turn_blocks(image, 0x8000, std::array{35, 37});
        // With 8 bytes the padding and the spare record are the same bytes. Counting them twice
        // would hand one record to both blocks.
        const bool room = padding > 8;
        EXPECT_EQ(std::pair(result.turned, result.unturned), room ? std::pair(2, 0) : std::pair(1, 1)) << padding;
        const auto words = read_block_table(image, 0x8200).tile_words;
        EXPECT_EQ(words[35], (TileWords{0x206, 0x205, 0x208, 0x207}));
        const TileWords plain_37{9, 10, 11, 12}, turned_37{0x20A, 0x209, 0x20C, 0x20B};
        EXPECT_EQ(words[37], room ? turned_37 : plain_37);
    }
}

TEST(Kinds, LimitsOfGapsCapsAndNearness) {
    // 16 is the gap in three of the five places. An even split between 16 and 32 gives 0, and so
    // does 30 even when nothing disagrees with it.
    EXPECT_EQ(usual_gap(std::array{16, 16, 16, 32, 0}), 16);
    EXPECT_EQ(usual_gap(std::array{16, 16, 32, 32, 0}), 0);
    EXPECT_EQ(usual_gap(std::array{30, 30, 30}), 0);

    const std::vector lists{list_of(4), list_of(5), list_of(5)};
    EXPECT_TRUE(screen_within_cap(lists, 0));
    EXPECT_FALSE(screen_within_cap(lists, 1));
    // Screen 1 fails with its own five entries but passes when the four-entry list is handed in
    // for it.
    EXPECT_TRUE(screen_within_cap(lists, 1, &lists[0]));

    const Entries one{{0x30, 100, 100, 0}};
    // Near means less than 16 away on both axes: 15 and 15 pass, while 16 on one axis is enough to
    // fail.
    EXPECT_TRUE(object_near_point(one, 115, 85));
    EXPECT_FALSE(object_near_point(one, 116, 100));
    EXPECT_FALSE(far_from_objects(one, 123, 77));
    // By default, 24 on a single axis is far enough. A distance of 0 accepts even the object's own
    // position.
    EXPECT_TRUE(far_from_objects(one, 124, 100));
    EXPECT_TRUE(far_from_objects(one, 100, 100, 0));
}

TEST(Kinds, AWalkerNeedsGroundUnderOneFoot) {
    Mask ground(kRows, 32);
    // Column 17 is column 1 of screen 1, and row 5 lies just under an object at y 64. From x 8 the
    // walker reaches into that column; from x 0 it covers column 16 only. The flying kind needs no
    // ground.
    ground.set(5, 17, 1);
    const ObjectEntry straddling{0x54, 64, 8, 0}, beside{0x54, 64, 0, 0}, flying{0x20, 64, 0, 0};
    Entries entries{straddling, beside, flying};
    drop_unsupported_objects(entries, 1, ground, {});
    EXPECT_EQ(entries, (Entries{straddling, flying}));
}

TEST(Kinds, LaidGroundIsGroundWhateverBlockItGot) {
    // Here the backdrop is solid, as the ground of a level drawn in a single block would be.
    const BlockGrid cells = draw({"W.#.", "#W.#"});
    Mask laid(kRows, 4);
    laid.set(kBottomRow, 0, 1);
    const Mask ground = standing_ground(laid, cells, blocks, '#');
    // The bottom-left '#' counts because it was laid, while the other '#' cells are taken for
    // backdrop. Each 'W' counts without being laid, since it is solid and not the backdrop block.
    EXPECT_EQ(ground.part({kBottomRow - 1, 0, 2, 4}).cells, (std::vector<u8>{1, 0, 0, 0, 1, 1, 0, 0}));
}

TEST(Probes, AnAreaIsClearWhenBothGridsHoldTheValueThroughout) {
    const BlockGrid layout = draw({"....", "#..."});
    BlockGrid plan = layout;
    // The plan differs from the layout in this one cell, so an area that touches it can fail only
    // through the plan.
    plan.set(kBottomRow - 1, 2, '#');
    const struct {
        Area area;
        bool clear;
    } cases[]{
        {{kBottomRow - 1, 0, 1, 2}, true},
        {{kBottomRow - 1, 1, 1, 2}, false},  // the plan holds a block in its second cell
        {{kBottomRow, 1, 1, 3}, true},
        {{kBottomRow, 0, 1, 2}, false},      // the layout holds one
        {{kBottomRow, 2, 2, 1}, false},      // it reaches below the grid
        {{kBottomRow - 1, 3, 1, 2}, false},  // and past its last column
        {{-5, -5, 0, 3}, true},              // no rows at all
        {{20, 20, 2, -1}, true},             // no columns
    };
    for (const auto& c : cases) {
        EXPECT_EQ(area_clear(layout, plan, '.', c.area), c.clear)
            << c.area.top << "," << c.area.left << " " << c.area.rows << "x" << c.area.columns;
    }
}

TEST(Probes, OnlyAWalledInBoxTakesTheWallsBlock) {
    BlockGrid grid = draw({"?W.#?%?W.#?."});
    replace_flag7_blocks(grid, blocks);
    // The grid's edge closes in the box in column 0. The one in column 6 becomes '#' although 'W'
    // is next to it, and the one in column 10 has air on its right and stays.
    EXPECT_EQ(grid, draw({"WW.##%#W.#?."}));
}

TEST(Probes, DecorationsOnlyMeetAsInTheBaseLevel) {
    const BlockGrid grid = draw({"a..."});
    const BlockGrid shape(1, 1, 'b');
    PairCounts beside;
    // Next to air alone the shape needs no recorded pair.
    EXPECT_TRUE(shape_seams_fit(shape, {11, 2}, grid, blocks, beside, '.'));
    // Pairs are ordered left to right. Here 'a' is on the left of 'b', so having seen 'b' before
    // 'a' doesn't help.
    beside.add('b', 'a');
    EXPECT_FALSE(shape_seams_fit(shape, {11, 1}, grid, blocks, beside, '.'));
    beside.add('a', 'b');
    EXPECT_TRUE(shape_seams_fit(shape, {11, 1}, grid, blocks, beside, '.'));
}

TEST(RoomProbes, LedgesAndTheirHazards) {
    const BlockGrid room = draw({
        "............#...",
        ".###..####.###.%",
        "................",
        "####^^##########",
    });
    // The ledge in columns 1 to 3 is three blocks wide, with hazards two rows down in columns 4
    // and 5. Naming '^' as the third argument takes those out of account.
    EXPECT_TRUE(ledge_near_hazard(room, blocks, kNoBlock, 9, 1));
    EXPECT_FALSE(ledge_near_hazard(room, blocks, '^', 9, 1));
    EXPECT_FALSE(ledge_near_hazard(room, blocks, kNoBlock, 9, 6)) << "four blocks are a safe landing";
    EXPECT_EQ(flag4_surface_width(room, blocks, 9, 7), 4);
    // The block above column 12 covers the ledge there, so only column 11 is left of a ledge three
    // blocks wide.
    EXPECT_EQ(flag4_surface_width(room, blocks, 9, 11), 1);
    // A cell above the grid stops a walker, but one below it doesn't.
    EXPECT_TRUE(cell_stops_walker(room, blocks, kNoBlock, -1, 3));
    EXPECT_FALSE(cell_stops_walker(room, blocks, kNoBlock, 12, 3));
    EXPECT_FALSE(cell_stops_walker(room, blocks, kNoBlock, 9, 15));
    // Column 15 holds a breakable block, which stops a walker in this variant but not in the plain
    // one.
    EXPECT_TRUE(cell_stops_walker_all(room, blocks, kNoBlock, true, 9, 15));
}

TEST(RoomProbes, ReplacingInARowTouchesOnlyTheOldBlockBetweenTheColumns) {
    BlockGrid room = draw({".#..#..."});
    // Both end columns are included, so column 6 changes while columns 0 and 7 keep their air.
    replace_in_row(room, kBottomRow, 1, 6, '.', 'a');
    EXPECT_EQ(room, draw({".#aa#aa."}));
    replace_in_row(room, kBottomRow, 5, 4, 'a', '.');
    EXPECT_EQ(room, draw({".#aa#aa."})) << "the columns the wrong way round name none";
}

TEST(RoomProbes, SideRoomsGoBesideStairs) {
    EXPECT_EQ(side_room_spots(11, 4, std::vector<Cell>{{1, 1}, {1, 2}, {1, 3}, {1, 4}}), 0);
    // The first path stays in row 1 and offers no spot. This one steps down to row 2 in column 2,
    // and that single step yields two.
    EXPECT_EQ(side_room_spots(11, 4, std::vector<Cell>{{1, 1}, {1, 2}, {2, 2}, {2, 3}}), 2);
}
