// Levels unpacked from a small hand-made image.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "level_image.h"
#include "render/level_map.h"

namespace test {
namespace {

using namespace render;

/// The block that a screen of the map shows, or -1 while it is unknown.
int block_at(const LevelMap& map, int column, int row) {
    // The top-left cell holds corner 0 of the screen's first block, whose tile word is 4b, so
    // dividing by 4 gives b: word 36 means block 9.
    const u16 word = map.cell(column * kScreenColumns, row * kScreenRows);
    if (word == kUnknownCell) return -1;
    // All four corners of every block of the screen come from the same block.
    const int block = word / 4;
    // For block 9 these cells must hold the words 37, 38 and 39, its other three corners. The last
    // cell is the screen's far end, so a screen filled only in part does not pass. The -2 matches
    // neither a block number nor the -1 of an unknown screen.
    for (const auto& [x, y] : {std::pair{1, 0}, {0, 1}, {31, 23}}) {
        if (map.cell(column * kScreenColumns + x, row * kScreenRows + y) != 4 * block + x % 2 + 2 * (y % 2)) return -2;
    }
    return block;
}

TEST(LevelMap, OnlyAScreenOfExactlyOneFullSetOfBlocksIsKept) {
    struct Case {
        const char* what;
        Bytes stream;
        bool kept;
    };
    // Each 0x80 is a control with a count of zero: it adds no block but still uses up one of the
    // 512 controls.
    const auto runs = [](int empty_controls, std::initializer_list<u8> tail) {
        Bytes bytes(empty_controls, 0x80);
        bytes.insert(bytes.end(), tail);
        return bytes;
    };
    // A control below 0x80 repeats the next byte, one above it copies that many bytes, and 0 ends
    // the stream. So 0x7F and 0x41 give 127 + 65 = 192 blocks, and the literal case gives 3 + 127
    // + 62 = 192. After 510 empty controls the two runs are controls 511 and 512; after 511 the
    // second run is the 513th, and only 127 blocks are in by the limit.
    const Case cases[]{
        {"192 from runs", runs(0, {0x7F, 9, 0x41, 9, 0}), true},
        {"191", runs(0, {0x7F, 9, 0x40, 9, 0}), false},
        {"193", runs(0, {0x7F, 9, 0x42, 9, 0}), false},
        {"192 from a literal and a run", runs(0, {0x83, 9, 9, 9, 0x7F, 9, 0x3E, 9, 0}), true},
        {"512 controls, the last ones whole", runs(510, {0x7F, 9, 0x41, 9, 0}), true},
        {"the whole screen after the 512th control", runs(511, {0x7F, 9, 0x41, 9, 0}), false},
        {"more than 512 empty controls", runs(600, {0x7F, 9, 0x41, 9, 0}), false},
        {"only an end", runs(0, {0}), false},
    };
    for (const Case& c : cases) {
        Image image;
        image.put_word_at(kFirst, image.add_list({image.add(c.stream)}));
        const DecodedMap decoded = decode_level_map(image.source(1), MapLayout::RowsFromFirst, 1);
        EXPECT_EQ(decoded.screens, c.kept ? 1 : 0) << c.what;
        EXPECT_EQ(block_at(*decoded.map, 0, 0), c.kept ? 9 : -1) << c.what;
    }
}

TEST(LevelMap, EachLayoutReadsItsListsAndKeepsAnExtraColumnOnlyWhenItUnpacks) {
    // Two screens across and two down; the screen in column c and row r shows block 10 + 10r + c.
    const auto screen_of = [](int column, int row) { return static_cast<u8>(10 + 10 * row + column); };
    struct Case {
        MapLayout layout;
        bool extra;  ///< a sound screen beyond the stated width
        int columns, rows;
    };
    // The column layout comes out one row taller than the 2 passed to source(), hence its 3 rows.
    const Case cases[]{
        {MapLayout::RowsFromFirst, false, 2, 2},     {MapLayout::RowsFromFirst, true, 3, 2},
        {MapLayout::RowsFromSecond, false, 2, 2},    {MapLayout::RowsFromSecond, true, 3, 2},
        {MapLayout::ColumnsFromSecond, false, 2, 3}, {MapLayout::ColumnsFromSecond, true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout) * 2 + c.extra);
        Image image;
        // Five blocks and an end fall short of 192, so a list entry that points here yields no
        // screen.
        const u16 broken = image.add({0x05, 1, 0});
        const auto screen = [&](int column, int row) {
            return column < 2 || c.extra ? image.add_screen(screen_of(column, row)) : broken;
        };
        std::vector<u16> lists;
        // Here each list runs down one column, so the lists for three columns hold three rows
        // each; the other layouts have one list per row.
        if (c.layout == MapLayout::ColumnsFromSecond) {
            for (int column = 0; column < 3; ++column)
                lists.push_back(image.add_list({screen(column, 0), screen(column, 1), screen(column, 2)}));
        } else {
            for (int row = 0; row < 2; ++row)
                lists.push_back(image.add_list({screen(0, row), screen(1, row), screen(2, row)}));
        }
        // The other list points at screens of a block that no case expects.
        const u16 decoy = image.add_list({image.add_screen(99), image.add_screen(99), image.add_screen(99)});
        // Only the table that the layout should read gets the real lists. A decoder that took the
        // wrong one would show block 99.
        const bool from_first = c.layout == MapLayout::RowsFromFirst;
        image.put_word_at(kFirst, from_first ? lists[0] : decoy);
        image.put_word_at(kFirst + 2, from_first ? lists[1] : decoy);
        for (std::size_t i = 0; i < lists.size(); ++i)
            image.put_word_at(kSecond + 2 * i, from_first ? decoy : lists[i]);

        const DecodedMap decoded = decode_level_map(image.source(2), c.layout, 2);
        const LevelMap& map = *decoded.map;
        // A wrong size ends the test here, before cells are looked up by the expected columns and
        // rows.
        ASSERT_EQ(map.width, c.columns * kScreenColumns);
        ASSERT_EQ(map.height, c.rows * kScreenRows);
        EXPECT_EQ(decoded.screens, c.columns * c.rows);
        for (int row = 0; row < c.rows; ++row) {
            for (int column = 0; column < c.columns; ++column)
                EXPECT_EQ(block_at(map, column, row), screen_of(column, row)) << column << "," << row;
        }
    }
}

TEST(LevelMap, ACastleLeavesARoomUnknownWhenItsPointerEqualsTheNext) {
    Image image;
    const u16 hall = image.add_screen(20), tower = image.add_screen(21);
    // The lists are added back to back, so the word after the upper list's last pointer is the
    // lower list's first, and both are `tower`. That room is still expected to show 21, so the
    // comparison must stop at the end of its row.
    const u16 upper = image.add_list({hall, hall, tower}), lower = image.add_list({tower, hall, hall});
    image.put_word_at(kFirst, upper);
    image.put_word_at(kFirst + 2, lower);
    // The rows' lists lie 6 bytes apart, so a castle stated three across stays three across.
    const DecodedMap decoded = decode_level_map(image.source(2, true), MapLayout::ColumnsFromSecond, 3);
    const LevelMap& map = *decoded.map;
    // Although the column layout is asked for, a castle reads rows from the first table and gets
    // no added row: 2 down gives 2 rows.
    ASSERT_EQ(map.width, 3 * kScreenColumns);
    ASSERT_EQ(map.height, 2 * kScreenRows);
    const int expected[2][3]{{-1, 20, 21}, {21, -1, 20}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(block_at(map, column, row), expected[row][column]) << column << "," << row;
    }
    EXPECT_EQ(decoded.screens, 4);
}

TEST(LevelMap, ADivesRowsStartAtItsShiftAndRepeatNoScreenOfTheSurface) {
    Image image;
    const u16 broken = image.add({0x05, 1, 0});
    const u16 surface_a = image.add_screen(30), surface_b = image.add_screen(31);
    const u16 dive_a = image.add_screen(40), dive_b = image.add_screen(41);
    image.put_word_at(kFirst, image.add_list({surface_a, surface_b, broken, broken}));
    image.put_word_at(kFirst + 2, image.add_list({dive_a, surface_b, dive_b, broken}));
    // source() sets dive_rows equal to `down`, so it is raised afterwards: 1 surface row out of 2
    // leaves one row for the dive.
    LevelSource source = image.source(1);
    source.dive_rows = 2;
    source.dive_shift = 1;

    const DecodedMap decoded = decode_level_map(source, MapLayout::RowsFromFirst, 2);
    const LevelMap& map = *decoded.map;
    // Two across, one for what lies beyond, and one for the shift; the dive's last screen lies beyond.
    ASSERT_EQ(map.width, 4 * kScreenColumns);
    ASSERT_EQ(map.height, 2 * kScreenRows);
    // With a shift of 1, the dive's entries 0, 1 and 2 land in columns 1, 2 and 3. Entry 1 is a
    // screen that the surface already shows, so column 2 stays unknown.
    const int expected[2][4]{{30, 31, -1, -1}, {-1, 40, -1, 41}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(block_at(map, column, row), expected[row][column]) << column << "," << row;
    }
    EXPECT_EQ(decoded.screens, 4);
}

TEST(LevelMap, AShaftThatTurnsAtItsFootGoesOnAlongTheFirstListsFirstRow) {
    for (const bool turns : {true, false}) {
        SCOPED_TRACE(turns);
        Image image;
        const u16 broken = image.add({0x05, 1, 0});
        const u16 top = image.add_screen(50), foot = image.add_screen(51);
        const u16 along_a = image.add_screen(52), along_b = image.add_screen(53);
        // The shaft is column 0, and its last sound screen is in row 1. The broken lists cover the
        // second column and the one beyond the stated width, so whatever appears there must come
        // from the first table.
        image.put_word_at(kSecond, image.add_list({top, foot, broken}));
        image.put_word_at(kSecond + 2, image.add_list({broken, broken, broken}));
        image.put_word_at(kSecond + 4, image.add_list({broken, broken, broken}));
        // The turn depends on this first pointer being the shaft's foot. Pointing at its top
        // instead shows that meeting the shaft elsewhere is not enough.
        image.put_word_at(kFirst, image.add_list({turns ? foot : top, along_a, along_b}));

        const DecodedMap decoded = decode_level_map(image.source(2), MapLayout::ColumnsFromSecond, 2);
        const LevelMap& map = *decoded.map;
        ASSERT_EQ(map.height, 3 * kScreenRows);
        // The turn carries row 1 on into columns 1 and 2, which widens the map from the stated 2
        // screens to 3.
        ASSERT_EQ(map.width, (turns ? 3 : 2) * kScreenColumns);
        EXPECT_EQ(block_at(map, 0, 0), 50);
        EXPECT_EQ(block_at(map, 0, 1), 51);
        EXPECT_EQ(block_at(map, 1, 1), turns ? 52 : -1);
        EXPECT_EQ(block_at(map, 2, 1), turns ? 53 : -1);
        EXPECT_EQ(decoded.screens, turns ? 4 : 2);
    }
}

TEST(LevelMap, PointersPastTheImageGiveUnknownScreens) {
    Image image;
    // The cut keeps the table at kFirst, so the write below stays inside the image, while the list
    // address 0xBFF0 lies past its end.
    image.rom.resize(banked_offset(kLevelBank, 0x8100));
    image.put_word_at(kFirst, 0xBFF0);
    const DecodedMap decoded = decode_level_map(image.source(1), MapLayout::RowsFromFirst, 2);
    EXPECT_EQ(decoded.screens, 0);
    EXPECT_EQ(decoded.map->width, 2 * kScreenColumns);
    // Each cell is checked because block_at() samples just four per screen.
    EXPECT_TRUE(std::ranges::all_of(decoded.map->cells, [](u16 cell) { return cell == kUnknownCell; }));
}

}  // namespace
}  // namespace test
