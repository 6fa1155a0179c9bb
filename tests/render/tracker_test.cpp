// The wide tracker on a hand-made level, whose lists read two ways, and a console that shows one of its screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/machine.h"
#include "core/ram_map.h"
#include "level_image.h"
#include "render/continue_screen.h"
#include "render/track/tracker.h"
#include "render/track/tracker_history.h"
#include "render/track/tracking.h"

namespace test {
namespace {

using namespace render;

constexpr unsigned kNameTable = 0x3800;

/// The tile word of a cell of the one screen that the level has: every cell differs from every other.
u16 screen_word(int column, int row) {
    return static_cast<u16>(4 * (row / 2 * 16 + column / 2) + row % 2 * 2 + column % 2);
}

/// One screen across and three down. The rows' lists put the screen at the foot of a 72-row map; the columns' lists,
/// which have a row more, put it in the same place of a 96-row map. So both read the level equally well.
struct TallerReading {
    std::unique_ptr<tss::Machine> machine = std::make_unique<tss::Machine>();

    TallerReading() {
        Image image;
        Bytes blocks{0xFF};  // a literal of 127 blocks, then one of 65
        for (int block = 0; block < kScreenBlocks; ++block) {
            if (block == 127) blocks.push_back(0xC1);
            blocks.push_back(static_cast<u8>(block));
        }
        blocks.push_back(0);
        const u16 screen = image.add(blocks), broken = image.add({0x05, 1, 0});
        image.put_list(kFirst, {image.add_list({broken, broken}), image.add_list({broken, broken}),
                                image.add_list({screen, broken})});
        image.put_list(kSecond, {image.add_list({broken, broken, screen, broken}),
                                 image.add_list({broken, broken, broken, broken})});
        machine->rom = std::move(image.rom);

        const auto set = [&](u16 address, int value) { machine->ram_at(address) = static_cast<u8>(value); };
        set(ram::kGameState, ram::running(ram::Mode::Play));
        set(ram::kLevel, 2);
        set(ram::kLastColumn, 1);
        set(ram::kRowLimit, 3);
        set(ram::kLayoutBank, kLevelBank);
        set(ram::kScreenRow, 2);
        machine->set_ram_word(ram::kRowTable, kFirst);
        machine->set_ram_word(ram::kColumnTable, kSecond);
        machine->set_ram_word(ram::kBlockTable, kBlockTable);

        // Name-table row n holds row n of the screen, which is map row 48 + n.
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < kScreenColumns; ++column) set_name(column, row, screen_word(column, row));
        }
        machine->vdp.frame_number = 100;
    }

    void set_name(int column, int row, u16 word) {
        const unsigned at = kNameTable + 2 * (row * tss::kNameTableColumns + column);
        machine->vdp.frame_vram[at] = static_cast<u8>(word);
        machine->vdp.frame_vram[at + 1] = static_cast<u8>(word >> 8);
    }

    /// Shows the name table scrolled down by `pixels`, and left by `left` pixels.
    void scroll_down(int pixels, int left = 0) {
        tss::LineRecord& line = machine->vdp.lines[tss::kScreenHeight / 2];
        line.regs[1] = 0x40;
        line.regs[2] = 0x0E;
        line.regs[8] = static_cast<u8>(-left);
        line.vscroll = static_cast<u8>(pixels);
    }

    /// The next frame's picture.
    void update(WideTracker& tracker) {
        tracker.update(*machine);
        ++machine->vdp.frame_number;
    }
};

/// The screen's top-left cell is map cell (0, 49) while the name table is scrolled down by 8.
constexpr int kTopRow = 49;

TEST(Tracker, TurnsToATallerReadingOnlyOnceTheScreenReachesPastTheFollowedMap) {
    struct Case {
        int scroll;    ///< the map row at the screen's top is 48 plus an eighth of it
        int map_rows;  ///< of the map that is followed afterwards
    };
    // Scrolled by 8, the rows that the match was judged by are the map's last 23; scrolled by 16, the last of them lies
    // below it, where only the taller reading can go on.
    for (const Case c : {Case{8, 72}, Case{16, 96}}) {
        TallerReading level;
        level.scroll_down(c.scroll);
        WideTracker tracker;
        tracker.update(*level.machine);
        ASSERT_TRUE(tracker.following) << c.scroll;
        EXPECT_EQ(tracker.camera_y, 8 * (48 + c.scroll / 8)) << c.scroll;
        EXPECT_EQ(tracker.camera_x, 0);
        EXPECT_EQ(tracker.map->height, c.map_rows) << c.scroll;
        EXPECT_EQ(tracker.candidates.size(), 2);
    }
}

TEST(Tracker, WhenTheScreenRunsOutOfTheFollowedMapACandidateThatMatchesTakesOverThoughNoTaller) {
    TallerReading level;
    level.scroll_down(8);
    WideTracker tracker;
    level.update(tracker);
    ASSERT_EQ(tracker.map->height, 72);
    ASSERT_FALSE(tracker.provisional);
    // Another reading, no taller, that has the screen a screen's third higher up.
    const std::shared_ptr<LevelMap> followed = tracker.map;
    const auto other = make_level_map(followed->width, followed->height);
    paste_map(*followed, *other, 0, -8);
    tracker.candidates.clear();
    tracker.candidates.push_back({followed, 3});
    tracker.candidates.push_back({other, 3});
    tracker.candidate = 0;

    level.scroll_down(16);  // the last grid row now lies below both
    level.update(tracker);
    ASSERT_TRUE(tracker.following);
    EXPECT_EQ(tracker.candidate, 1);
    EXPECT_EQ(tracker.map, other);
    EXPECT_EQ(tracker.camera_y, 8 * (50 - 8));
}

TEST(Tracker, ACandidateThatTakesOverFromADiveIsNotGrownByIt) {
    TallerReading level;
    level.scroll_down(8);
    WideTracker tracker;
    level.update(tracker);
    ASSERT_EQ(tracker.map->height, 72);
    // Another reading, no taller, that has the screen a row higher up.
    const std::shared_ptr<LevelMap> followed = tracker.map;
    const auto other = make_level_map(followed->width, followed->height);
    paste_map(*followed, *other, 0, -1);
    tracker.candidates.clear();
    tracker.candidates.push_back({followed, 3});
    tracker.candidates.push_back({other, 3});
    tracker.candidate = 0;

    // Diving 11 pixels down: the predicted place runs a row past the followed map, and the other reading has the
    // screen at its row 49, whose last grid row is its own last.
    level.machine->ram_at(ram::kScrollFlags) = ram::scroll::kDive | ram::scroll::kVertical;
    level.scroll_down(19);
    level.update(tracker);
    ASSERT_TRUE(tracker.following);
    EXPECT_EQ(tracker.camera_row, 49);
    EXPECT_EQ(tracker.map, other) << "taken as it is, not grown for the dive";
    EXPECT_EQ(tracker.map->height, 72);
}

TEST(Tracker, ATextBoxIsFollowedByItsScrollUpToFifteenPixelsAPicture) {
    TallerReading level;
    level.scroll_down(8);
    WideTracker tracker;
    level.update(tracker);
    ASSERT_TRUE(tracker.following);
    ASSERT_EQ(tracker.camera_y, 8 * kTopRow);

    // Whatever the text box has drawn into the name table, only the registers count.
    level.machine->ram_at(ram::kGameState) = ram::running(ram::Mode::TextBox);
    level.set_name(5, 5, 0x1FF);
    struct Step {
        int vscroll, left;
        int camera_x, camera_y, camera_col;
    };
    const Step steps[]{
        {16, 8, 8, 8 * kTopRow + 8, 1},   // 8 down and 8 right
        {32, 8, 8, 8 * kTopRow + 8, 1},   // a jump of 16 is no scroll
        {40, 8, 8, 8 * kTopRow + 16, 1},  // and is measured from afresh
        {40, 24, 8, 8 * kTopRow + 16, 1},
        {40, 44, 8, 8 * kTopRow + 16, 1},   // a jump of 20 leaves the camera 4 pixels off the cells
        {40, 46, 10, 8 * kTopRow + 16, 0},  // and the scroll moves it from there: (10 - 6) / 8
        {40, 36, 0, 8 * kTopRow + 16, 0},   // (0 - 4) / 8, rounded toward zero
    };
    for (const Step& step : steps) {
        level.scroll_down(step.vscroll, step.left);
        level.update(tracker);
        EXPECT_TRUE(tracker.following) << step.vscroll;
        EXPECT_EQ(tracker.camera_x, step.camera_x) << step.vscroll;
        EXPECT_EQ(tracker.camera_y, step.camera_y) << step.vscroll;
        EXPECT_EQ(tracker.camera_row, (step.camera_y - step.vscroll % 8) / 8) << step.vscroll;
        EXPECT_EQ(tracker.camera_col, step.camera_col) << step.left;
    }
}

TEST(Tracker, WhatTheGameDrawsReachesTheMapButNotInTheColumnItDrawsIncomingOnes) {
    TallerReading level;
    tss::Machine& machine = *level.machine;
    level.scroll_down(8);
    WideTracker tracker;
    level.update(tracker);
    ASSERT_TRUE(tracker.following);
    const LevelMap& map = *tracker.map;

    // A block is asked for at name-table cell (30, 10), beyond the columns that are compared, with its words in RAM.
    constexpr u16 kWords = 0xD000;
    const u16 drawn[4]{0x0101, 0x0102, 0x0103, 0x0104};
    for (int i = 0; i < 4; ++i) machine.set_ram_word(kWords + 2 * i, drawn[i]);
    machine.ram_at(ram::kBlockChangeRequest) = 0x80;
    machine.set_ram_word(ram::kBlockChangePlace, ram::kNameTableCopy + 64 * 10 + 2 * 30);
    machine.set_ram_word(ram::kBlockChangeWords, kWords);
    // Another is asked for at once, and never drawn.
    level.update(tracker);
    machine.set_ram_word(ram::kBlockChangeWords, kWords + 8);
    level.update(tracker);
    machine.ram_at(ram::kBlockChangeRequest) = 0;
    ASSERT_EQ(tracker.pending_count, 2);
    EXPECT_EQ(map.cell(30, kTopRow + 9), screen_word(30, 10)) << "kept before it shows";

    // The game draws the first block, and changes a cell in each of the first two columns of the grid.
    for (int i = 0; i < 4; ++i) level.set_name(30 + i % 2, 10 + i / 2, drawn[i]);
    level.set_name(1, 3, 0x0105);
    level.set_name(2, 3, 0x0106);
    const u64 edits = map.edits;
    level.update(tracker);
    ASSERT_TRUE(tracker.following);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(map.cell(30 + i % 2, kTopRow + 9 + i / 2), drawn[i]) << i;
    EXPECT_EQ(map.cell(1, kTopRow + 2), screen_word(1, 3));
    EXPECT_EQ(map.cell(2, kTopRow + 2), 0x0106);
    EXPECT_EQ(map.edits, edits + 1);
    EXPECT_EQ(tracker.pending_count, 1);

    // The one that is never drawn waits 8 frames after the one in which it was asked for, and no more.
    for (int picture = 0; picture < 7; ++picture) level.update(tracker);
    EXPECT_EQ(tracker.pending_count, 1);
    level.update(tracker);
    EXPECT_EQ(tracker.pending_count, 0);
}

TEST(Tracker, AScreenThatStopsMatchingKeepsTheMapInStepWhileItsCameraStands) {
    TallerReading level;
    level.scroll_down(8);
    WideTracker tracker;
    level.update(tracker);
    ASSERT_TRUE(tracker.following);
    const LevelMap& map = *tracker.map;

    // Four whole rows redrawn, a sixth of the grid: too much to match, but the scroll has not moved.
    for (int row = 3; row <= 6; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) level.set_name(column, row, 0x0100 + column);
    }
    level.update(tracker);
    ASSERT_LT(tracker.score, 0.85f);
    EXPECT_TRUE(tracker.following);
    EXPECT_EQ(map.cell(5, kTopRow + 2), 0x0105) << "what the game drew is kept";
    EXPECT_EQ(tracker.snaps, 0);

    // Redrawn again and scrolled: there is no camera for the picture, so nothing is placed, and the scroll's
    // prediction was not borne out.
    for (int row = 3; row <= 10; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) level.set_name(column, row, 0x0180 + row);
    }
    level.scroll_down(9);
    level.update(tracker);
    EXPECT_FALSE(tracker.following);
    EXPECT_EQ(map.cell(5, kTopRow + 2), 0x0105);
    EXPECT_EQ(tracker.snaps, 1);
}

TEST(Tracker, ALevelThatDoesNotStateItsWidthIsAsWideAsTheGameHasGoneInIt) {
    TallerReading level;
    tss::Machine& machine = *level.machine;
    level.scroll_down(8);
    machine.ram_at(ram::kLastColumn) = 0xFF;
    WideTracker tracker;
    struct Step {
        int level, screen_column;
        int across;
    };
    const Step steps[]{{2, 0, 1}, {2, 2, 3}, {2, 1, 3}, {2, 0xFF, 3}, {4, 0, 1}};
    for (const Step& step : steps) {
        machine.ram_at(ram::kLevel) = static_cast<u8>(step.level);
        machine.ram_at(ram::kScreenColumn) = static_cast<u8>(step.screen_column);
        level.update(tracker);
        EXPECT_EQ(tracker.learned_level, step.level);
        EXPECT_EQ(tracker.learned_across, step.across) << step.level << " " << step.screen_column;
    }
}

TEST(Tracker, ABlockTableElsewhereMakesANewLevelThoughItsAddressesLowByteIsTheSame) {
    TallerReading level;
    level.scroll_down(8);
    WideTracker tracker;
    level.update(tracker);
    ASSERT_TRUE(tracker.following);
    ASSERT_FALSE(tracker.provisional);
    ASSERT_EQ(tracker.candidates.size(), 2);

    level.machine->set_ram_word(ram::kBlockTable, kBlockTable + 0x100);
    level.update(tracker);
    // The map followed so far stays until another reading proves itself.
    EXPECT_TRUE(tracker.provisional);
    EXPECT_EQ(tracker.candidates.size(), 3);
}

TEST(Tracker, ASurfaceThatEndsBeforeItsDiveGoesOnBeyondItsLastKnownColumnAndNowhereElse) {
    constexpr u16 kRun = 0x0101, kEven = 0x0102, kOdd = 0x0103;
    constexpr int kKnown = 40, kWidth = 48;
    // Columns 2 and 3 are unknown within the surface. The top row has a long run of one word, then an alternation
    // nearer its end; every other row alternates throughout.
    const auto surface = [&] {
        auto map = make_level_map(kWidth, 2 * kScreenRows);
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < kKnown; ++column) {
                if (column == 2 || column == 3) continue;
                map->at(column, row) = row == 0 && column < 24 ? kRun : column % 2 ? kOdd : kEven;
            }
        }
        return map;
    };
    struct Case {
        bool extended;
        u16 top_row, other_rows;  ///< at the first column beyond the surface; the one after takes the other word
    };
    // Plain, the last two columns go on. Extended, the top row's 31 columns up to its last hold 14 pairs of its run
    // and 8 of the alternation; the other rows hold as many pairs of each order, and the one nearer keeps the step.
    for (const Case c : {Case{false, kEven, kEven}, Case{true, kRun, kEven}}) {
        const auto map = surface();
        fill_surface_gaps(*map, c.extended);
        for (int row = 0; row < kScreenRows; ++row) {
            EXPECT_EQ(map->at(2, row), kUnknownCell) << row;
            EXPECT_EQ(map->at(3, row), kUnknownCell) << row;
            const u16 first = row == 0 ? c.top_row : c.other_rows;
            const u16 second = first == kRun ? kRun : first ^ kEven ^ kOdd;
            for (int column = kKnown; column < kWidth; ++column) {
                EXPECT_EQ(map->at(column, row), (column - kKnown) % 2 ? second : first)
                    << c.extended << " " << column << "," << row;
            }
        }
        EXPECT_EQ(map->at(kKnown, kScreenRows), kUnknownCell);
    }
}

TEST(Tracker, AMapShorterThanTheGridIsNeverSearchedNorRemembered) {
    // Search memos are few: one given to a map that cannot hold the screen would push out one that counts.
    for (const int rows : {Screen::kRows - 1, Screen::kRows}) {
        TrackerState tracker;
        const tss::Machine machine;
        Tracking tracking{tracker, machine};
        const auto map = make_level_map(kScreenColumns, rows);
        search_map(tracking, *map);
        const bool remembered = rows >= Screen::kRows;
        EXPECT_EQ(tracker.search_next, remembered ? 1 : 0) << rows;
        EXPECT_EQ(tracker.searches[0].serial, remembered ? map->serial : 0) << rows;
    }
}

TEST(Tracker, OpenWaterIsLaidLeftOfADivesRowOnlyInAMapAtLeastAScreenWide) {
    constexpr int kBoatLevel = 5;
    for (const int columns : {kScreenColumns - 1, kScreenColumns}) {
        const auto machine = std::make_unique<tss::Machine>();
        machine->ram_at(ram::kLevel) = kBoatLevel;
        machine->ram_at(ram::kScreenRow) = 1;
        TrackerState tracker;
        tracker.map = make_level_map(columns, 2 * kScreenRows);
        tracker.candidates.push_back({tracker.map, 1});
        tracker.camera_row = kScreenRows;  // found afresh in the lower row, at the map's left edge
        Tracking tracking{tracker, *machine};
        lay_open_water(tracking);
        EXPECT_EQ(tracker.map->width, columns < kScreenColumns ? columns : 2 * kScreenColumns) << columns;
    }
}

TEST(Tracker, LetsGoOfTheLevelAtTheOfferToContinueAsTheVideoChipShowsItNow) {
    constexpr unsigned kOfferCell = 10 * 64 + 10 * 2;
    struct Case {
        u8 state, lives, tile, line0_tile;
        unsigned table;  ///< of the live registers
        bool lets_go;
    };
    constexpr auto kLifeLost = static_cast<u8>(ram::Mode::LifeLost);
    constexpr std::array kCases{
        Case{kLifeLost, 1, 0xD7, 0x00, kNameTable, true},
        Case{ram::running(ram::Mode::LifeLost), 1, 0xD7, 0x00, 0x1000, true},
        Case{static_cast<u8>(ram::Mode::Play), 1, 0xD7, 0xD7, kNameTable, false},
        Case{kLifeLost, 2, 0xD7, 0xD7, kNameTable, false},
        Case{kLifeLost, 0x10, 0xD7, 0xD7, kNameTable, false},
        Case{kLifeLost, 1, 0xD6, 0xD7, kNameTable, false},
    };
    for (const Case& c : kCases) {
        const auto machine = std::make_unique<tss::Machine>();
        machine->ram_at(ram::kGameState) = c.state;
        machine->ram_at(ram::kLives) = c.lives;
        machine->vdp.regs[2] = static_cast<u8>(c.table >> 10 | 1);
        machine->vdp.vram[c.table + kOfferCell] = c.tile;
        machine->vdp.vram[c.table + kOfferCell + 1] = 0x01;  // the high byte does not count
        machine->vdp.frame_vram[c.table + kOfferCell] = c.line0_tile;
        WideTracker tracker;
        tracker.following = true;
        let_go_at_continue(tracker, *machine);
        EXPECT_EQ(tracker.following, !c.lets_go) << "state " << int(c.state) << ", lives " << int(c.lives) << ", tile "
                                                 << int(c.tile) << ", table " << c.table;
    }
}

TEST(TrackerHistory, ARewindBringsBackTheCellsOfItsTimeWhateverTheirCountOfEdits) {
    struct Case {
        const char* what;
        bool counted;
    };
    for (const Case c : {Case{"an edit that was counted", true}, Case{"one that was not", false}}) {
        TrackerState tracker;
        tracker.map = make_level_map(2, 1);
        tracker.map->cells = {1, 2};
        tracker.candidates.push_back({tracker.map, 1});
        TrackerHistory history;
        history.remember(10, tracker);

        LevelMap& map = *tracker.map;
        map.cells[1] = 7;
        map.edits += c.counted;
        const u64 edits = map.edits;
        ASSERT_TRUE(history.restore(11, tracker)) << c.what;
        EXPECT_EQ(map.cells, (Cells{1, 2})) << c.what;
        EXPECT_GT(map.edits, edits) << c.what;
        EXPECT_EQ(tracker.map.get(), &map) << c.what;
    }
}

}  // namespace
}  // namespace test
