// The castle generator, on the test cartridge's two castles.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "base/bytes.h"
#include "base/strings.h"
#include "base/switch.h"
#include "fixtures.h"
#include "randomizer/castle/castle.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/bank_space.h"
#include "randomizer/level/kinds.h"
#include "randomizer/level/pack.h"
#include "randomizer/level/unpack.h"
#include "randomizer/schedule.h"
#include "randomizer/verify.h"
#include "support/player.h"
#include "support/route.h"

using namespace stagegen;

namespace {

// Where a built castle's table of object lists starts in the image: one word a slot, so slot n is
// read at 0xBEB6 + 2n, and the lists themselves follow the table.
constexpr int kObjectTable = 0xBEB6;

// One build and its outcome. `rom` has to stay the first member, because make_castle fills it by
// position and leaves the rest at their defaults until build_castle has run.
struct Made {
    Bytes rom;
    StageInfo info;
    std::string error;
    bool ok = false;
};

// The image is taken by value, so each call builds on a copy of its own and a test can go on
// comparing with the image that it passed in. A failed build is reported through `ok` and `error`,
// not by a test failure here.
Made make_castle(u32 seed, int level, int stage = 5, Bytes image = test::working_image()) {
    Made made{std::move(image)};
    made.ok = build_castle(made.rom, seed, stage, &made.info, made.error, level);
    return made;
}

/// The first seed from 1 whose castle `wanted` accepts.
template <class Wanted>
Made find_castle(int level, Wanted wanted) {
    // Seeds 1 to 199 are tried, and one that fails to build is passed over like one that isn't
    // wanted. If none fits, the test is marked as failed but goes on, with an empty `Made` whose
    // `ok` is false.
    for (u32 seed = 1; seed < 200; ++seed) {
        Made made = make_castle(seed, level);
        if (made.ok && wanted(made)) return made;
    }
    ADD_FAILURE() << "no castle of level " << level << " fits";
    return {};
}

/// The rooms of the way through, from the route text: the entrance first and the end room last.
std::vector<Cell> route_rooms(const std::string& route) {
    // The first line of the text is the level's number alone; reading a cell from it fails, but
    // its name matches none of those below, so it adds nothing. Ledge lines and the finale's
    // closing lines are passed over in the same way.
    std::vector<Cell> rooms;
    std::istringstream lines(route);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        Cell cell;
        // The text gives the column before the row, the reverse of Cell's order: "room1 3 1" is
        // the cell {1, 3}.
        words >> name >> cell.column >> cell.row;
        if (name == "hall" || name == "goal" || name.starts_with("room")) rooms.push_back(cell);
    }
    return rooms;
}

// Follows the game's own way to a screen: the level's header leads to the row table, the row's
// word there to its list of screens, and the column picks one of them. A screen that doesn't
// unpack comes back as a default grid.
BlockGrid written_screen(ByteSpan rom, int level, Cell cell) {
    const render::LevelHeader header = render::read_level_header(rom, level);
    const int row = layout_word(rom, header, header.row_table, cell.row);
    return unpack_listed_screen(rom, header, row, cell.column).value_or(BlockGrid{});
}

Bytes bytes_at(ByteSpan rom, int offset, int count) {
    const ByteSpan bytes = base::slice(rom, offset, count);
    return {bytes.begin(), bytes.end()};
}

int table_pointer(ByteSpan rom, int slot) { return base::word_at(rom, kObjectTable + 2 * slot); }

/// A castle of `level` whose path is given, for the phases that only read it.
struct PathFixture {
    // Members are built in the order of their declaration, and the initializer of `castle` uses
    // the other two, so `source` and `switches` must stay in front of it.
    CastleSource source;
    CastleSwitches switches;
    Castle castle;

    PathFixture(int level, std::vector<Cell> path)
        : source{.level = level}, castle{.level = level, .source = source, .switches = switches} {
        CastleTry& grid = castle.current;
        grid.columns = level == kFinaleSlot ? 6 : 5;
        grid.rows = level == kFinaleSlot ? 5 : 4;
        grid.rooms.resize(grid.rows * grid.stride());
        grid.exits.resize(grid.rooms.size());
        grid.path = std::move(path);
        // The argument has been moved from by now, so the last room is read from the grid's own
        // copy. The path must hold at least one cell, as back() has no meaning on an empty vector.
        grid.end_room = grid.path.back();
    }
};

TEST(Castles, ASweepOfSeedsBuildsCastlesThatTheVerifierPasses) {
    int more_tries = 0;
    for (u32 seed = 1; seed <= 40; ++seed) {
        for (const int level : {kCastleSlot, kFinaleSlot}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " level " << level);
            const Made made = make_castle(seed, level, static_cast<int>(seed % 12));
            ASSERT_TRUE(made.ok) << made.error;
            const StageInfo& info = made.info;
            EXPECT_EQ(info.level_slot, level);
            EXPECT_EQ(info.castle_level, level);
            // The finale is 6 x 5 rooms. The other castle may be 4 x 4 or 5 x 4, so 16 is accepted
            // as it is, and whatever else comes out is compared with 20 and fails.
            EXPECT_EQ(info.screens, level == kFinaleSlot ? 30 : info.screens == 16 ? 16 : 20);
            EXPECT_EQ(info.features, info.screens);
            // The columns in the description are worked back from the number of screens: 30 / 5 =
            // 6 for the finale, and 20 / 4 = 5 or 16 / 4 = 4 for the other castle.
            const std::string start =
                base::format("level %d tiles, a castle of %d x ", level, info.screens / (level == kFinaleSlot ? 5 : 4));
            EXPECT_TRUE(info.description.starts_with(start)) << info.description;
            more_tries += info.description.find("(made in 1 try)") == std::string::npos;

            const StageCheck check = verify_stage(made.rom, info);
            EXPECT_TRUE(check.ok) << check.problems;
            EXPECT_EQ(check.kind_name, level == kFinaleSlot ? "finale" : "castle");
        }
    }
    // The sweep builds 40 seeds x 2 levels = 80 castles, so fewer than half of them may need a
    // second try. This catches a generator that still succeeds but has begun to throw most of its
    // first tries away.
    EXPECT_LT(more_tries, 40);
}

// The same stage is built on another thread and on this one, where an arena is built first. Equal
// images and routes show that the result depends neither on the thread nor on state that an
// earlier build left behind.
TEST(Castles, AreTheSameOnATaskInPlaceAndAfterANarrowArena) {
    // Seed 15 meets its castle at stage 4, and a run of 9 stages ends in the finale.
    constexpr u32 kSeed = 15;
    constexpr int kCount = 9;
    // Guards the choice of seed: if the schedule moved its castle to another stage, the comparison
    // below would no longer be about castles.
    ASSERT_TRUE(is_castle_stage(kSeed, 4));
    for (const int stage : {4, kCount}) {
        auto task = std::async(std::launch::async, make_stage, test::working_image(), kSeed, stage, kCount);
        ASSERT_TRUE(test::build(arena_request(4, true)).ok);
        const test::Built in_place = test::build(run_stage_request(kSeed, stage, kCount));
        const auto made = task.get();
        ASSERT_TRUE(made->ok) << made->error;
        EXPECT_EQ(made->info.level_slot, stage == kCount ? kFinaleSlot : kCastleSlot);
        EXPECT_TRUE(made->rom == in_place.rom);
        EXPECT_EQ(made->info.castle.route, in_place.info.castle.route);
        if (stage != kCount) continue;
        EXPECT_TRUE(
            made->info.description.starts_with("the finale, Grumok's Castle's rooms: level 16 tiles, a castle"));
        EXPECT_TRUE(made->info.description.ends_with(", Grumok the Great at its end"));
    }
}

// Puts the original bytes back over the ranges that a castle may change, then compares the whole
// image. Whatever still differs was written outside them.
TEST(Castles, ChangeOnlyTheirOwnPlacesInTheImage) {
    const Bytes original = test::working_image();
    for (const int level : {kCastleSlot, kFinaleSlot}) {
        Made made = make_castle(15, level);
        ASSERT_TRUE(made.ok);
        const int header = render::read_level_header(original, level).offset;
        std::vector<ByteRange> own = enemy_bank_ranges(original);
        own.insert(own.end(), {{0x20000, 0x24000}, {kObjectTable, 0xC000}, {header, header + 10}});
        // The level's own word in the table of object tables. For level 11 it is the two bytes
        // from 0xB503 + 22 = 0xB519, and its neighbours belong to other levels.
        own.push_back({0xB503 + 2 * level, 0xB505 + 2 * level});
        own.push_back(level == kCastleSlot ? ByteRange{0x97DD, 0x97E3} : ByteRange{0x9800, 0x9808});
        for (const auto [start, end] : own) put_bytes(made.rom, start, base::slice(original, start, end - start));
        // The offset of the first difference equals the image's size only when there is none;
        // otherwise the failure prints the offset of the first stray byte.
        EXPECT_EQ(std::ranges::mismatch(made.rom, original).in1 - made.rom.begin(), std::ssize(original)) << level;
    }
}

TEST(Castles, HaveAListSlotForEachRoomOfTheSquareLayout) {
    // A grid of 4 columns lies in 6 by 6 screens, and the game steps its lists by 5 a row: 6 x 5 + 1 slots.
    const Made small = find_castle(kCastleSlot, [](const Made& made) { return made.info.screens == 16; });
    // The lists start straight after the table's 31 words: 0xBEB6 + 62 = 0xBEF4.
    EXPECT_EQ(table_pointer(small.rom, 0), kObjectTable + 2 * 31);
    EXPECT_EQ(small.info.castle.mark, 0);
    const render::LevelHeader header = render::read_level_header(small.rom, kCastleSlot);
    EXPECT_EQ(header.bank, 8);
    EXPECT_EQ(header.last_column, 5);
    EXPECT_EQ(header.last_row, 5);
    EXPECT_EQ(base::word_at(small.rom, 0xB503 + 2 * kCastleSlot), kObjectTable);
    EXPECT_EQ(bytes_at(small.rom, 0x97DD, 6), (Bytes{0, 0, 0, 0, 0, 0xFF}));
    // The rows below the grid are blank walls, packed once.
    const BlockGrid blank = written_screen(small.rom, kCastleSlot, {5, 5});
    EXPECT_EQ(blank, written_screen(small.rom, kCastleSlot, {4, 0}));
    // A room is 12 rows of 16 blocks, so 192 equal cells mean that the whole screen is one block.
    EXPECT_EQ(std::ranges::count(blank.cells, blank.cells[0]), 192);

    // The finale: 8 columns of screens, 7 slots a row, and the finale block before its lists.
    const Made finale = make_castle(1, kFinaleSlot);
    ASSERT_TRUE(finale.ok);
    // The mark is the address of the finale block, which starts where the table ends. With 7 slots
    // a row and 8 rows the last slot is 7 x 7 + 7 = 56, and 57 words from 0xBEB6 reach to 0xBF28.
    EXPECT_EQ(finale.info.castle.mark, 0xBF28);
    EXPECT_EQ(bytes_at(finale.rom, 0xBF28, 14),
              (Bytes{0x04, 0x64, 0x00, 0x00, 0x08, 0x08, 0x01, 0x88, 0x09, 0x89, 0x01, 0x8A, 0x09, 0x8B}));
    EXPECT_EQ(table_pointer(finale.rom, 0), 0xBF28 + 14);
    EXPECT_EQ(render::read_level_header(finale.rom, kFinaleSlot).last_column, 7);
    EXPECT_EQ(level_list(finale.rom, kFinaleSlot, 56), make_list());
    EXPECT_EQ(bytes_at(finale.rom, 0x9800, 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 0xFF}));
}

TEST(Castles, GiveEachRoomOnTheWayTheListOfItsOwnScreen) {
    int steps[3] = {};  // across, up, down
    for (u32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const Made made = make_castle(seed, kCastleSlot);
        ASSERT_TRUE(made.ok);
        // The game steps its lists by the header's last column, not by the number of columns.
        // Where that is 5, the room in row 1, column 1 has slot 1 x 5 + 1 = 6.
        const int per_row = render::read_level_header(made.rom, kCastleSlot).last_column;
        // The game enters the castle from its own start room, which has the slot after the first row's.
        const Bytes original = test::working_image();
        const render::LevelHeader game = render::read_level_header(original, kCastleSlot);
        ObjectList start_room = level_list(original, kCastleSlot, game.start_row * game.last_column);
        // The builder leaves these kinds out of the start room's list, so they have to go from the
        // expected list as well before the two are compared.
        drop_kind_51_52(start_room);
        Cell at{1, 0};
        int slot = per_row;
        EXPECT_EQ(level_list(made.rom, kCastleSlot, slot), start_room);
        for (const Cell next : route_rooms(made.info.castle.route)) {
            // Rooms that follow each other on the route differ in the column or in the row. With 5
            // slots a row, going up from slot 6 (row 1, column 1) leads to slot 1 (row 0, column
            // 1).
            const int step = next.row == at.row ? next.column - at.column : (next.row - at.row) * per_row;
            ++steps[next.row == at.row ? 0 : next.row < at.row ? 1 : 2];
            slot += step;
            at = next;
            const ObjectList list = level_list(made.rom, kCastleSlot, slot);
            const BlockGrid screen = written_screen(made.rom, kCastleSlot, at);
            for (const ObjectEntry& entry : screen_entries(list)) {
                if (entry.kind != 0x10) continue;  // a crusher hangs from its own blocks
                // An entry's x is in pixels and a block is 16 wide, so a crusher at x 112 must
                // have its blocks in column 7, the top one in row 1 and the other in row 2.
                EXPECT_EQ(screen.get(1, entry.x / 16), block::kCrusherTop) << at.row << "," << at.column;
                EXPECT_EQ(screen.get(2, entry.x / 16), block::kCrusher);
            }
        }
        // The walk ends on the slot of the route's last room. Its list is compared byte for byte,
        // so that nothing but the rice ball may be in it.
        EXPECT_EQ(level_list(made.rom, kCastleSlot, slot), (ObjectList{0x84, kind::kRiceBall, 0x90, 0x80, 0, 0}));
    }
    // The seeds together must have gone across, up and down. Otherwise one of the steps worked out
    // above would have passed without being tried.
    for (const int count : steps) EXPECT_GT(count, 0);
}

// Finds a sequence of pads that wins the level on the emulated machine, then plays it back and
// compares what the game has loaded in each room that it enters with the list written for that
// room.
TEST(Castles, CanBeWonOnTheCartridgeAndEveryRoomLoadsItsOwnList) {
    constexpr int kGeneralSlots = 10;
    constexpr int kEntitySize = 32;
    for (const int level : {kCastleSlot, kFinaleSlot}) {
        SCOPED_TRACE(level);
        const Made made = make_castle(15, level);
        const auto machine = test::playing_level(level, made.rom);
        ASSERT_TRUE(machine);
        const std::optional<Bytes> route = test::find_route(*machine);
        ASSERT_TRUE(route) << made.info.description;

        // The game counts its way through the rooms: one list across, one row of the table up or down.
        const int per_row = render::read_level_header(made.rom, level).last_column;
        int index = machine->ram_at(ram::kRoomNumber);
        int entered[3] = {};  // sideways, upward, downward
        bool settling = false;
        // The pads are played on the machine that the search was given, so this relies on
        // find_route leaving it at the start of the level.
        for (const u8 pad : *route) {
            test::hold(*machine, pad);
            const int now = machine->ram_at(ram::kRoomNumber);
            if (now != index) {
                // A change of 1 is a step to the side. A change of row moves the counter by
                // `per_row`, which is well above 1 in both castles, so the two can't be confused.
                ++entered[std::abs(now - index) == 1 ? 0 : now < index ? 1 : 2];
                index = now;
                settling = true;
            }
            const int shown = machine->ram_at(ram::kScreenRow) * per_row + machine->ram_at(ram::kScreenColumn);
            // The room number changes before the screen does. The check waits until the row and
            // column on show give the same slot, and then runs once for that entry; sooner, the
            // slots could still hold the objects of the room left behind.
            if (!settling || shown != index) continue;
            settling = false;
            std::set<int> kinds;
            for (int slot = 0; slot < kGeneralSlots; ++slot) {
                // The first byte of each 32-byte record is compared with the entries' kinds. Since
                // a set is filled, the check proves that each kind of the list is present, not how
                // many there are of it.
                kinds.insert(machine->ram_at(ram::kGeneralSlots + kEntitySize * slot));
            }
            for (const ObjectEntry& entry : screen_entries(level_list(made.rom, level, index))) {
                EXPECT_TRUE(kinds.contains(entry.kind)) << "list " << index << " kind " << int{entry.kind};
            }
        }
        for (const int count : entered) EXPECT_GT(count, 0);
    }
}

struct RoomWalkCase {
    const char* name;
    std::vector<std::string_view> rows;  ///< The bottom rows of a room of 16 columns.
    // Left at its defaults it allows a jump over three blocks but not four. The cases below lower
    // `jump_height` to 2, or set the first member so that breakable blocks count as solid.
    WalkTest test;
    bool across;  ///< From column 1 to column 14 on the floor.
};

// The distance counted in steps along rows and columns is exactly 1, so neither a diagonal
// neighbour nor the cell itself counts.
bool adjacent(Cell a, Cell b) { return std::abs(a.row - b.row) + std::abs(a.column - b.column) == 1; }

TEST(CastlePaths, RunFromTheEntranceWithoutTwoClimbsInARowAndEndAsTheirLevelWants) {
    for (const int level : {kCastleSlot, kFinaleSlot}) {
        int side_rooms = 0;
        for (u64 state = 0; state < 60; ++state) {
            SCOPED_TRACE(testing::Message() << "level " << level << " state " << state);
            // The fixture needs a path with at least one cell to take its end room from;
            // lay_castle_path then lays the real one.
            PathFixture fixture(level, {{1, 2}});
            Castle& castle = fixture.castle;
            castle.rng.state = state;
            // A state may lead to no path at all, which is not an error here; such states are
            // skipped.
            if (!lay_castle_path(castle)) continue;
            const CastleTry& grid = castle.current;
            const std::vector<Cell>& path = grid.path;
            ASSERT_GE(path.size(), 4u);
            EXPECT_EQ(path.front(), (Cell{1, 2}));
            // The entrance at {1, 1} is not on the path, which starts beside it, so the opening
            // between the two is checked on its own.
            EXPECT_TRUE(grid.exits_of({1, 1}).right && grid.exits_of({1, 2}).left);
            for (std::size_t i = 1; i < path.size(); ++i) {
                EXPECT_TRUE(adjacent(path[i - 1], path[i]));
                EXPECT_TRUE(grid.in_castle(path[i]));
                EXPECT_EQ(std::ranges::count(path, path[i]), 1);
                // Rows are counted from the top, so a smaller row is a climb. A path through rows
                // 3, 2 and 1 in three rooms running would break the rule.
                EXPECT_FALSE(i >= 2 && path[i].row < path[i - 1].row && path[i - 1].row < path[i - 2].row);
            }
            const Cell end = path.back(), before = path[path.size() - 2];
            EXPECT_EQ(end, grid.end_room);
            EXPECT_EQ(end.row, before.row);
            if (level == kFinaleSlot) {
                EXPECT_EQ(end.row, 1);
                EXPECT_EQ(end.column, before.column + 1);
                // The finale's route leaves its end room upward, so the room above it must not be
                // used by the way there.
                EXPECT_EQ(std::ranges::count(path, Cell{0, end.column}), 0);
            } else {
                // The prefixes that paths are chosen from: half to two thirds of the rooms.
                const int rooms = grid.columns * grid.rows;
                // For the 5 x 4 grid that is 10 to 13 rooms, as 2 x 20 / 3 rounds down to 13.
                EXPECT_TRUE(base::within(static_cast<int>(path.size()), rooms / 2, 2 * rooms / 3)) << path.size();
            }
            // Side rooms hang beside the stairs, one or two deep, and never take the room above Grumok's.
            EXPECT_LE(grid.side_rooms.size(), level == kFinaleSlot ? 5u : 4u);
            side_rooms += static_cast<int>(grid.side_rooms.size());
            for (const Cell side : grid.side_rooms) {
                const CastleRoom& room = grid.room(side);
                EXPECT_EQ(std::ranges::count(path, side), 0);
                EXPECT_TRUE(grid.in_castle(side));
                EXPECT_FALSE(grid.above_end(side, level == kFinaleSlot));
                // `hang_index` is a position in the path: the room that the side room hangs from,
                // whose row it must share.
                const Cell stair = path[room.hang_index];
                EXPECT_EQ(side.row, stair.row);
                EXPECT_TRUE(room.side_depth == 1 || room.side_depth == 2);
                const int away = std::abs(side.column - stair.column);
                // The depth counts from the far end: a lone side room has 1, and of a pair the
                // outer one has 1 and the inner one 2. A room two columns away is therefore the
                // outer one.
                EXPECT_TRUE(away == 1 || (away == 2 && room.side_depth == 1));
                if (away == 2) {
                    // The room halfway between must be the inner one of the pair: with the stair
                    // in column 2 and the side room in column 4, that is column 3.
                    EXPECT_EQ(grid.room({side.row, (side.column + stair.column) / 2}).side_depth, 2);
                }
            }
        }
        // Without this the checks on side rooms could pass by never having met one.
        EXPECT_GT(side_rooms, 0);
    }
}

TEST(CastlePaths, TheEarlierDesignHangsNoSideRooms) {
    PathFixture fixture(kCastleSlot, {{1, 2}});
    fixture.switches.design_old = true;
    for (u64 state = 0; state < 20; ++state) {
        fixture.castle.rng.state = state;
        if (!lay_castle_path(fixture.castle)) continue;
        EXPECT_TRUE(fixture.castle.current.side_rooms.empty());
        // With this switch the rooms keep their initial marks, even those on the path: no place in
        // the path and no side depth.
        EXPECT_TRUE(std::ranges::all_of(fixture.castle.current.rooms, [](const CastleRoom& room) {
            return room.path_index < 0 && room.side_depth == 0;
        }));
    }
}

TEST(RoomWalks, CrossARoomOnlyWhereAWalkerCan) {
    // The rows fill the bottom of the room: '#' is a wall, '.' is open, '%' is breakable and '^'
    // is a hazard. Most cases come in pairs on either side of a limit, such as a wall of three
    // blocks and one of four, so a change in either direction fails one of them.
    const RoomWalkCase kCases[] = {
        {"a bare floor", {"################"}, {}, true},
        {"a wall three high is jumped",
         {".......##.......", ".......##.......", ".......##.......", "################"},
         {},
         true},
        {"but not four high",
         {".......##.......", ".......##.......", ".......##.......", ".......##.......", "################"},
         {},
         false},
        {"nor three with the lower jump",
         {".......##.......", ".......##.......", ".......##.......", "################"},
         {.jump_height = 2},
         false},
        {"a gap of four after a run-up", {"######....######"}, {}, true},
        {"but not of five", {"#####.....######"}, {}, false},
        {"breakable blocks are gone through",
         {".......%........", ".......%........", ".......%........", "################"},
         {.jump_height = 2},
         true},
        {"unless they count as solid",
         {".......%........", ".......%........", ".......%........", "################"},
         {true, 2},
         false},
        {"a hazard is jumped", {".......^........", "################"}, {}, true},
        {"but not a long one", {"..^^^^^^^^^^^^..", "################"}, {}, false},
    };
    for (const RoomWalkCase& c : kCases) {
        const BlockGrid room = test::draw(c.rows);
        EXPECT_EQ(floor_walk_reaches(room, test::drawn_blocks(), kNoBlock, 1, 14, c.test), c.across) << c.name;
    }
}

TEST(RoomWalks, ReachAndComeBackFromTheDoorsFloor) {
    const BlockTable& blocks = test::drawn_blocks();
    const BlockGrid ledge =
        test::draw({".........###....", "................", "................", "################"});
    // A ledge three rows up is reached from the floor and left again by a drop.
    const std::vector<int> reach = room_reach_cells(ledge, blocks, kNoBlock, 11 * 16 + 1);
    // A cell is row x 16 + column and names the block that is stood on, not the space above it: 11
    // x 16 + 1 is the floor in column 1, and 8 x 16 + 10 the middle of the ledge. The start itself
    // comes first.
    EXPECT_EQ(reach.front(), 11 * 16 + 1);
    EXPECT_NE(std::ranges::count(reach, 8 * 16 + 10), 0);
    EXPECT_TRUE(room_round_trip(ledge, blocks, kNoBlock, 1));
    // Over a wall four high by a platform, and down on its far side, from where nothing leads back.
    const BlockGrid trap = test::draw(
        {"......####......", "...#######......", "......####......", "......####......", "################"});
    // The platform in row 8 is three above the floor and the wall's top one more, which allows the
    // way over. On the far side, in column 10, the full four blocks stand in the way back, so the
    // room is reached but fails the round trip.
    EXPECT_NE(std::ranges::count(room_reach_cells(trap, blocks, kNoBlock, 11 * 16 + 1), 11 * 16 + 10), 0);
    EXPECT_FALSE(room_round_trip(trap, blocks, kNoBlock, 1));
    // The floor at the door is a hole.
    EXPECT_FALSE(room_round_trip(test::draw({".###############"}), blocks, kNoBlock, 0));
    // Where the start has no floor, the result doesn't hold even the start cell.
    EXPECT_TRUE(room_reach_cells(test::draw({".###############"}), blocks, kNoBlock, 11 * 16).empty());
}

TEST(RoomKinds, AreWeightedByTheWayAndNeverRepeatTheRoomBefore) {
    std::array<int, 256> counts{};
    const std::vector<u8> own_left{0, 1};
    // Collects the kinds that come up over 400 states of the generator, enough for the exact sets
    // expected below. A `previous` of -1 stands for no room before.
    const auto kinds_drawn = [&](double progress, int previous, int level, std::span<const u8> own) {
        std::set<int> kinds;
        for (u64 state = 0; state < 400; ++state) {
            u64 s = state;
            kinds.insert(static_cast<int>(pick_room_kind({progress, RoomKind{previous}, counts, own, level, s})));
            // The state moves on by one step whatever is picked, so the choice of a kind doesn't
            // shift the numbers drawn after it.
            EXPECT_EQ(s, state + kGoldenGamma);
        }
        return kinds;
    };
    const std::set<int> early = kinds_drawn(0.39, 8, kCastleSlot, own_left);
    // The threshold lies at 0.4: kinds 13 and 15 are missing here, at 0.39, and present in the
    // next set. Neither set holds the kind of the room before it, 8 here and 4 there.
    EXPECT_EQ(early, (std::set<int>{4, 9, 10, 11, 12, 16, 17, 18, 19, 20, 21}));
    const std::set<int> late = kinds_drawn(0.4, 4, kCastleSlot, own_left);
    EXPECT_EQ(late, (std::set<int>{8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21}));
    EXPECT_FALSE(kinds_drawn(0.9, 4, kFinaleSlot, own_left).contains(13));
    const std::vector<u8> all_used{1, 1};
    // Kind 4 depends on the game's own rooms: it is offered while one of them is unused, as in
    // `own_left`, and not once both are marked.
    EXPECT_FALSE(kinds_drawn(0.1, -1, kCastleSlot, all_used).contains(4));

    // Every kind used up: 8 to 16, with 14, which is never offered otherwise.
    counts.fill(2);
    // Kind 4 is given a count of 3, one above the others, and isn't offered although `own_left`
    // still has an unused room.
    counts[4] = 3;
    EXPECT_EQ(kinds_drawn(0.5, -1, kCastleSlot, own_left), (std::set<int>{8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

/// A castle of level 11 with drawn blocks, whose pool holds only the patroller, standing `gap` pixels tall.
struct PatrollerFixture : PathFixture {
    explicit PatrollerFixture(int gap) : PathFixture(kCastleSlot, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}) {
        source.table = test::drawn_blocks();
        source.pool = {{kind::kPatroller, 0, 0, gap}};
        castle.rom = test::cartridge();
    }
};

TEST(RoomLists, CreaturesInAWallAreLiftedOrTakenOutButNeverWrapRound) {
    PatrollerFixture fixture(16);
    Castle& castle = fixture.castle;
    CastleRoom& room = castle.current.room({1, 3});
    room.cells = test::draw({"....#...........", "################"});
    room.cells.fill({0, 0, 1, 16}, '#');
    room.cells.set(1, 1, '#');
    // Entries give y before x, in pixels. The first is at row 160 / 16 = 10, column 64 / 16 = 4,
    // inside the step, and one lift of 16 brings it to 144. The second is at row 1, column 1, and
    // a lift would put it into the ceiling.
    room.list = make_list({make_entry(kind::kPatroller, 160, 64, 0), make_entry(kind::kPatroller, 16, 16, 0)});
    clean_room_list(castle, {1, 3});
    // The first stood in the step and now stands on it; the second is under the ceiling, with nowhere to go.
    EXPECT_EQ(screen_entries(room.list), (Entries{make_entry(kind::kPatroller, 144, 64, 0)}));
}

TEST(RoomLists, ACreatureIsNeverLiftedAboveTheRoom) {
    // Two blocks tall, one block down and in a wall that stands under a hole in the ceiling: a second lift would take
    // it above the room, where it would wrap round to the bottom, so it is taken out instead.
    PatrollerFixture fixture(32);
    Castle& castle = fixture.castle;
    CastleRoom& room = castle.current.room({1, 3});
    room.cells = test::draw({"################"});
    room.cells.fill({1, 0, 2, 16}, '#');
    // A first lift takes y from 16 to 0. A second would make it -16, which a byte holds as 240,
    // near the bottom of the room.
    room.list = make_list({make_entry(kind::kPatroller, 16, 16, 0)});
    clean_room_list(castle, {1, 3});
    EXPECT_TRUE(screen_entries(room.list).empty());
}

/// A path fixture with the game's start room, so that the steps after the room loop can run on it.
struct AfterRoomsFixture : PathFixture {
    // The path is copied into the base, not moved, because the loop below still reads it to number
    // the rooms in the order of the way.
    AfterRoomsFixture(int level, std::vector<Cell> path, std::vector<PoolEntry> pool) : PathFixture(level, path) {
        source.table = test::drawn_blocks();
        source.blocks.background = '.';
        source.pool = std::move(pool);
        source.rooms = {GameRoom{.cells = BlockGrid(kRows, kScreenColumns, '.')}};
        source.start_room = 0;
        castle.rom = test::cartridge();
        for (int i = 0; i < std::ssize(path); ++i) castle.current.room(path[i]).path_index = i;
    }
};

TEST(AfterRooms, AWalkerOnAShortRunMovesWhereItsOwnSeedSays) {
    // A patroller on a ledge two blocks wide, behind a bird; the floor below is the only run wide enough.
    const std::vector<PoolEntry> pool = {{kind::kPatroller, 0, 0, 16}};
    // The castle's own generator is moved on by 0 or by 5 draws. The walker must land in the same
    // place both times, which shows that its place comes from a generator of its own.
    for (const int drawn_before : {0, 5}) {
        AfterRoomsFixture fixture(kCastleSlot, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}, pool);
        Castle& castle = fixture.castle;
        castle.seed = 77;
        castle.stage = 4;
        castle.spike_salt = u64{3} << 44;
        for (int i = 0; i < drawn_before; ++i) castle.rng.draw();
        CastleRoom& room = castle.current.room({1, 3});
        room.cells = test::draw({".......##.......", "................", "................", "................",
                                 "................", "################"});
        const ObjectEntry bird = make_entry(kind::kBird, 32, 16, 0);
        // The patroller comes second in the list because its position there goes into its seed. At
        // y 80 and 16 pixels tall it stands on row 96 / 16 = 6, the ledge at columns 7 and 8.
        room.list = make_list({bird, make_entry(kind::kPatroller, 80, 112, 9)});
        finish_castle_rooms(castle);

        // Its generator: stage << 8, 8 x cell index (row 1 x 7 + column 3) + entry index 1, seed << 24, the salt.
        u64 state = u64{4} << 8 ^ (8 * 10 + 1) ^ u64 { 77 } << 24 ^ u64 { 3 } << 44 ^ 0x3E3E;
        const u32 v = static_cast<u32>(rng_next(state));
        // The candidates are the floor's columns 3 to 12, the walker 16 pixels above it.
        const int x = 16 * (3 + static_cast<int>(v % 10));
        // A remainder of 0 gives x 48 and one of 9 gives x 192. The walker's last value, 9, and
        // the bird must come through unchanged.
        EXPECT_EQ(screen_entries(room.list), (Entries{bird, make_entry(kind::kPatroller, 160, x, 9)})) << drawn_before;
    }
}

TEST(AfterRooms, AFinaleShowerLeadingOnAlongItsRowFacesTheWayOut) {
    // Out to the right, out to the left, and up, which leaves the shower alone.
    AfterRoomsFixture fixture(kFinaleSlot, {{2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}}, {});
    Castle& castle = fixture.castle;
    const ObjectEntry shower = make_entry(kind::kShower, 16, 100, 7);
    // What counts is the next room on the path: {2, 2} leads right to {2, 3}, {1, 3} leads left to
    // {1, 2}, and {1, 2} leads up to {0, 2}. The first two showers get a new x and last value; the
    // third keeps both.
    for (const Cell at : {Cell{2, 2}, Cell{1, 3}, Cell{1, 2}}) castle.current.room(at).list = make_list({shower});
    finish_castle_rooms(castle);
    EXPECT_EQ(screen_entries(castle.current.room({2, 2}).list), (Entries{make_entry(kind::kShower, 16, 4, 30)}));
    EXPECT_EQ(screen_entries(castle.current.room({1, 3}).list), (Entries{make_entry(kind::kShower, 16, 20, 30)}));
    EXPECT_EQ(screen_entries(castle.current.room({1, 2}).list), (Entries{shower}));
}

TEST(Castles, DescribeTheWayThroughRoomByRoomAndLedgeByLedge) {
    PathFixture fixture(kCastleSlot, {{1, 2}, {1, 3}, {0, 3}, {0, 4}});
    fixture.castle.current.room({1, 3}).climb = 0;
    // After its name a line has the column, the row and a box as left, top, right and bottom in
    // pixels. The room that is climbed out of also lists its ledges, lowest first, each named by
    // its row. A box's top is 32 pixels above the ledge: 10 x 16 - 32 = 128 for ledge10.
    EXPECT_EQ(castle_route(fixture.castle),
              "11\n"
              "hall 1 1 0 0 255 191\n"
              "room0 2 1 0 0 255 191\n"
              "room1 3 1 0 0 255 191\n"
              "ledge10 3 1 26 128 68 142\n"
              "ledge8 3 1 58 96 116 110\n"
              "ledge6 3 1 122 64 180 78\n"
              "ledge4 3 1 186 32 244 46\n"
              "ledge2 3 1 42 0 164 14\n"
              "room2 3 0 0 0 255 191\n"
              "goal 4 0 122 136 134 160\n");
    // The other climb starts on the opposite side: its lowest ledge has the same height but runs
    // from x 186 to 228, not from 26 to 68.
    fixture.castle.current.room({1, 3}).climb = 1;
    EXPECT_PRED_FORMAT2(testing::IsSubstring, "\nledge10 3 1 186 128 228 142\n", castle_route(fixture.castle));

    PathFixture finale(kFinaleSlot, {{1, 2}, {1, 3}, {1, 4}});
    // The finale has no goal line. The steps of the fight follow its last room, in that same room,
    // and the way ends one row higher, although that room isn't on the path.
    const std::string route = castle_route(finale.castle);
    EXPECT_TRUE(route.starts_with("16\nhall 1 1 0 0 255 191\nroom0 2 1 0 0 255 191\n")) << route;
    EXPECT_TRUE(
        route.ends_with("room2 4 1 0 0 255 191\n"
                        "his_match 4 1 0 0 255 191 C215 1\n"
                        "won 4 1 0 0 255 191 C3BA 14\n"
                        "his_head_hit_once 4 1 120 96 180 160 C3A2 1\n"
                        "his_head_hit_twice 4 1 120 96 180 160 C3A2 2\n"
                        "his_fight_won 4 1 0 0 255 191 C3BA 15\n"
                        "his_ladder 4 1 0 0 255 191 C3BA 20\n"
                        "up_it 4 0 0 0 255 191\n"))
        << route;
}

TEST(Castles, WriteTheirRouteFileOnlyWhereNoneIsYet) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "castle_route_test.txt";
    // A file left by an earlier run would keep the first call from writing, and the comparison
    // would then be with old text.
    std::filesystem::remove(path);
    const base::SwitchOverride route_file{"VO_CASTLE_ROUTE", path.string()};
    PathFixture first(kCastleSlot, {{1, 2}, {1, 3}, {1, 4}, {1, 5}});
    const std::string written = castle_route(first.castle);
    PathFixture second(kCastleSlot, {{1, 2}, {2, 2}, {2, 3}, {2, 4}});
    // This castle has a different path, so if the call wrote over the file, the text read back
    // would no longer be the first castle's.
    castle_route(second.castle);
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    ASSERT_TRUE(file);
    std::string read(4096, '\0');
    // The buffer is cut to the number of bytes read, so that the comparison also covers the file's
    // length.
    read.resize(std::fread(read.data(), 1, read.size(), file));
    std::fclose(file);
    std::filesystem::remove(path);
    EXPECT_EQ(read, written);

#ifndef _WIN32
    // A link left at the path is something there too: nothing is written where it points.
    const test::TempFolder folder;
    const std::string link = folder.path("route");
    const std::string target = folder.path("elsewhere");
    std::filesystem::create_symlink(target, link);
    const base::SwitchOverride linked_file{"VO_CASTLE_ROUTE", link};
    castle_route(first.castle);
    // The link points at a file that doesn't exist. Had the route been written through it, the
    // target would now be there.
    EXPECT_FALSE(std::filesystem::exists(target));
#endif
}

/// Points the screen at `variant`, `screen` of the level's rows at a byte that does not unpack.
void spoil_screen(Bytes& rom, int level, int variant, int screen) {
    const render::LevelHeader header = render::read_level_header(rom, level);
    // The row's word is an address within the level's bank, and its list has two bytes a screen.
    // banked_offset turns the screen's place in that list into an offset in the image.
    const int list = layout_word(rom, header, header.row_table, variant);
    put_word(rom, render::banked_offset(header.bank, list + 2 * screen), header.row_table);
}

TEST(Castles, FailWhenTheRoomsTheyTakeFromTheGameAreMissing) {
    const Bytes original = test::working_image();
    const render::LevelHeader header = render::read_level_header(original, kFinaleSlot);
    int grumok = -1;
    for (int i = 0; i < 80; ++i) {
        const ObjectList list = level_list(original, kFinaleSlot, i);
        // Looks for the slot whose list opens with Grumok. The size is tested first, as a list may
        // be too short to have a second byte.
        if (list.size() >= 2 && list[0] == 0x84 && list[1] == kind::kGrumok) grumok = i;
    }
    // The test needs a row above his room to spoil. The assertion also stops it when he wasn't
    // found, since -1 divided by the row's length is 0.
    ASSERT_GE(grumok / header.last_column, 1);
    const std::string missing = "Grumok's Castle's rooms weren't where they were looked for";

    // Without the room above Grumok's, his end would be copied from nothing.
    Bytes image = original;
    // Dividing the slot by the row's length gives his row, and the remainder his column; one row
    // less is the room above.
    spoil_screen(image, kFinaleSlot, grumok / header.last_column - 1, grumok % header.last_column);
    Made made = make_castle(1, kFinaleSlot, 5, image);
    EXPECT_FALSE(made.ok);
    EXPECT_EQ(made.error, missing);
    // A failed build must leave the caller's StageInfo as it was, with level slot 0.
    EXPECT_EQ(made.info.level_slot, 0);

    image = original;
    const render::LevelHeader castle = render::read_level_header(original, kCastleSlot);
    spoil_screen(image, kCastleSlot, castle.start_row, 1);
    EXPECT_EQ(make_castle(1, kCastleSlot, 5, image).error, missing);

    // A castle level without walls.
    image = original;
    const int table = castle.block_table;
    for (int block = 0; block < kBlockCount; ++block) {
        const int offset = tile_record_offset(image, table, block);
        // Each block has four tile words. Clearing the top three bits of their high bytes takes
        // away what makes a block a wall, while the lower bits stay.
        for (int word = 0; word < 4; ++word) image[offset + 2 * word + 1] &= 0x1F;
    }
    EXPECT_EQ(make_castle(1, kCastleSlot, 5, image).error, "Grumok's Castle's blocks weren't found");
}

TEST(Castles, TakeTheListsOfTheGamesRoomsFromTheTableEvenPastItsLength) {
    // Another level's table just above the castle's leaves it four lists, fewer than its rooms have.
    Bytes image = test::working_image();
    const int table = base::word_at(image, 0xB503 + 2 * kCastleSlot);
    // Level 18's table is made to start four words after the castle's. The length of a table is
    // judged by where the next one begins, so the castle's now counts as 4.
    put_word(image, 0xB503 + 2 * 18, table + 2 * 4);
    ASSERT_EQ(object_table_length(image, kCastleSlot), 4);
    const render::LevelHeader header = render::read_level_header(image, kCastleSlot);
    ObjectList start_room = level_list(image, kCastleSlot, header.start_row * header.last_column);
    // The start room's list must lie at slot 4 or beyond, or the build wouldn't have to read past
    // the table's length and the test would prove nothing.
    ASSERT_GE(header.start_row * header.last_column, 4);
    drop_kind_51_52(start_room);

    const Made made = make_castle(1, kCastleSlot, 5, image);
    ASSERT_TRUE(made.ok) << made.error;
    const int per_row = render::read_level_header(made.rom, kCastleSlot).last_column;
    EXPECT_EQ(level_list(made.rom, kCastleSlot, per_row), start_room);
}

TEST(Castles, LeaveTheEdgeOfAShowerOpenWithoutASecondWallBlock) {
    // Breakable blocks become plain walls, so that the finale has no second wall block.
    Bytes image = test::working_image();
    const int table = render::read_level_header(image, kFinaleSlot).block_table;
    const BlockTable blocks = read_block_table(image, table);
    for (int block = 4; block < kBlockCount; ++block) {
        if (!blocks.breakable(block)) continue;
        // The top three bits of each tile word's high byte are cleared and then 0x80 is set, which
        // turns the block into a plain wall and leaves its low five bits alone.
        const int offset = tile_record_offset(image, table, block);
        for (int word = 0; word < 4; ++word)
            image[offset + 2 * word + 1] = (image[offset + 2 * word + 1] & 0x1F) | 0x80;
    }
    int showers = 0;
    // Stops at the third shower found, to save building further castles; 30 seeds are the limit.
    for (u32 seed = 1; seed <= 30 && showers < 3; ++seed) {
        const Made made = make_castle(seed, kFinaleSlot, 5, image);
        ASSERT_TRUE(made.ok) << made.error;
        for (int row = 0; row < 5; ++row) {
            for (int column = 1; column <= 6; ++column) {
                const BlockGrid screen = written_screen(made.rom, kFinaleSlot, {row, column});
                // Block 0x59 at row 1, column 1 is how a room with a shower is recognized here.
                // The count makes sure that the check on the next line has met such rooms.
                showers += screen.get(1, 1) == 0x59;
                EXPECT_EQ(std::ranges::count(screen.cells, 0xFF), 0) << seed << ": " << row << "," << column;
            }
        }
    }
    EXPECT_GT(showers, 0);
}

TEST(Castles, SurviveGarbledImages) {
    constexpr ByteRange kCastleData[] = {{0x66D4, 0x67C4}, {0xB503, 0xC000}, {0x14000, 0x18000}, {0, 0x20000}};
    Rng rng;
    for (u32 seed = 0; seed < 40; ++seed) {
        Bytes image = test::working_image();
        const ByteRange range = kCastleData[seed % std::size(kCastleData)];
        // The damage ranges from heavy to slight. In the first range, of 240 bytes, the divisor
        // runs from 4 to 512, which gives 61 writes down to a single one: the count goes to 0
        // inclusive, so at least one byte is written.
        for (int count = range.size() / (4 << rng.below(8)); count >= 0; --count) {
            image[range.start + rng.below(range.size())] = static_cast<u8>(rng.draw());
        }
        const Made made = make_castle(seed, seed % 2 ? kFinaleSlot : kCastleSlot, 5, image);
        // Damaged data may or may not allow a castle, but the two outcomes must agree: success
        // comes with no error text, and failure with one.
        EXPECT_NE(made.ok, !made.error.empty());
        EXPECT_EQ(made.rom.size(), image.size());
    }
}

struct OldRule {
    const char* name;
    bool changes_castle;  ///< Of the first seeds, on the test cartridge.
    bool changes_finale;
};

TEST(Switches, EveryEarlierRuleStillBuildsCastlesThatVerify) {
    // Most earlier rules change what they touch on the test cartridge; some touch nothing that it has.
    constexpr OldRule kRules[] = {
        {"VO_CASTLE_DESIGN_OLD", true, true},    {"VO_CASTLE_POOL_OLD", false, false},
        {"VO_CASTLE_ITEM_OLD", false, false},    {"VO_CASTLE_WALKRUN_OLD", true, true},
        {"VO_CASTLE_SHOWER_OLD", false, true},   {"VO_CASTLE_WEED_OLD", false, true},
        {"VO_CASTLE_SPIKES_OLD", true, true},    {"VO_WET_DOORS_OLD", false, false},
        {"VO_CASTLE_PITHOLE_OLD", false, false}, {"VO_SHOWER_EDGE_OLD", false, true},
        {"VO_SHOWER_HEAD_OLD", false, false},    {"VO_CASTLE_EMPTY_OLD", true, true},
        {"VO_CASTLE_FROGS_OLD", true, true},     {"VO_CASTLE_FROGWALK_OLD", true, true},
        {"VO_CASTLE_FLAMESPK_OLD", false, true}, {"VO_CASTLE_FILL2_OLD", false, false},
        {"VO_INSIDE_OLD", true, true},           {"VO_TRAP_WALK_OLD", true, true},
    };
    struct Present {
        u32 seed;
        Made made;
    };
    // The castles by the present rules are built once, before any switch is set, and serve all the
    // rules below for comparison.
    std::vector<Present> present;
    for (u32 seed = 1; seed <= 4; ++seed) {
        for (const int level : {kCastleSlot, kFinaleSlot}) present.push_back({seed, make_castle(seed, level)});
    }
    for (const OldRule& rule : kRules) {
        // The override lasts for one turn of the loop, so each rule is tried alone and not on top
        // of those before it.
        const base::SwitchOverride old{rule.name};
        bool changed[2] = {};
        for (const auto& [seed, now] : present) {
            const int level = now.info.level_slot;
            const Made earlier = make_castle(seed, level);
            ASSERT_TRUE(earlier.ok) << rule.name << ": " << earlier.error;
            EXPECT_TRUE(verify_stage(earlier.rom, earlier.info).ok) << rule.name;
            // One seed whose image differs is enough to count as changed. A rule listed as
            // changing nothing must therefore give the same image for all four seeds.
            changed[level == kFinaleSlot] |= earlier.rom != now.rom;
        }
        EXPECT_EQ(changed[0], rule.changes_castle) << rule.name;
        EXPECT_EQ(changed[1], rule.changes_finale) << rule.name;
    }
}

TEST(Switches, TheEarlierDesignHasNoSideRoomsAndAShortFinaleOneRoom) {
    {
        const base::SwitchOverride design{"VO_CASTLE_DESIGN_OLD"};
        const base::SwitchOverride sides{"VO_CASTLE_SIDES"};
        testing::internal::CaptureStderr();
        EXPECT_TRUE(make_castle(3, kCastleSlot).ok);
        // The comparison is with the whole of the captured output, so the count must be 0 and
        // nothing else may have been printed. The block around it ends both switches before the
        // finale is built.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "castle sides L11 seed 3: 0\n");
    }
    const base::SwitchOverride short_finale{"VO_FINALE_SHORT"};
    const Made finale = make_castle(3, kFinaleSlot);
    ASSERT_TRUE(finale.ok) << finale.error;
    // The description names a room by column and then row: 2,1 is the cell {1, 2} that the route
    // ends in.
    EXPECT_PRED_FORMAT2(testing::IsSubstring, ", 2 on the way through (made in 1 try), Grumok the Great's room at 2,1",
                        finale.info.description);
    EXPECT_EQ(route_rooms(finale.info.castle.route), (std::vector<Cell>{{1, 1}, {1, 2}}));
}

TEST(Switches, TestFixturesGoIntoTheEntrance) {
    // Held in an optional so that the switch can be ended partway through the test, before the
    // second one is set.
    std::optional<base::SwitchOverride> crushers{"VO_CRUSHER_TEST"};
    const Made made = make_castle(2, kCastleSlot);
    ASSERT_TRUE(made.ok);
    const int per_row = render::read_level_header(made.rom, kCastleSlot).last_column;
    const Entries entries = screen_entries(level_list(made.rom, kCastleSlot, per_row + 1));
    ASSERT_GE(entries.size(), 2u);
    // The two crushers come last in the entrance's list, after whatever was there already. Their x
    // of 112 and 176 are columns 7 and 11, where the blocks are looked for below.
    EXPECT_EQ(std::vector(entries.end() - 2, entries.end()),
              (Entries{make_entry(0x10, 0x18, 112, 8), make_entry(0x10, 0x18, 176, 8)}));
    const BlockGrid entrance = written_screen(made.rom, kCastleSlot, {1, 1});
    EXPECT_EQ(entrance.get(1, 7), block::kCrusherTop);
    EXPECT_EQ(entrance.get(2, 11), block::kCrusher);

    crushers.reset();
    const base::SwitchOverride ball{"VO_CASTLE_BALL_AT", "11"};
    EXPECT_EQ(level_list(make_castle(2, kCastleSlot).rom, kCastleSlot, per_row + 1),
              (ObjectList{0x84, kind::kRiceBall, 0x90, 0x80, 0, 0}));
}

TEST(Switches, ARoomDumpIsTwelveRowsOfBlocksAndThenTheRoomsName) {
    const base::SwitchOverride dump{"VO_ROOM_DUMP", "11"};
    testing::internal::CaptureStderr();
    ASSERT_TRUE(make_castle(1, kCastleSlot).ok);
    const std::string traced = testing::internal::GetCapturedStderr();
    const std::string name = "\n  (room 1,1)\n";
    const std::size_t at = traced.find(name);
    ASSERT_NE(at, std::string::npos) << traced;
    // Each row is 16 items of two hex digits and a mark, then its line end.
    constexpr std::size_t kRowText = 16 * 3 + 1;
    // The twelve rows stand right before the name and take 12 x 49 = 588 characters. The line end
    // that `name` starts with belongs to the last row, hence the 1; without this check the
    // subtraction below could go under zero.
    ASSERT_GE(at + 1, 12 * kRowText);
    std::istringstream rows(traced.substr(at + 1 - 12 * kRowText, 12 * kRowText));
    int count = 0;
    for (std::string row; std::getline(rows, row); ++count) {
        ASSERT_EQ(row.size(), 48u) << row;
        for (std::size_t i = 0; i < row.size(); i += 3) {
            // isxdigit is undefined for negative values, which a plain char may have, hence the
            // casts.
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(row[i])) &&
                        std::isxdigit(static_cast<unsigned char>(row[i + 1])))
                << row;
            EXPECT_NE(std::string_view("#.~").find(row[i + 2]), std::string_view::npos) << row;
        }
    }
    EXPECT_EQ(count, 12);
}

TEST(Switches, EveryCastleTraceTellsWhatItShould) {
    struct Trace {
        const char* name;
        const char* value;
        int level;
        const char* seen;
    };
    constexpr Trace kTraces[] = {
        {"VO_CASTLE_BLOCKS", "11", 11, "castle 11 block 00 solid "},
        {"VO_CASTLE_DECOS", "1", 11, "castle 11 deco 1x1 anchor 0: "},
        {"VO_WHO", "1", 11, "who L11 list 5 (room 1,1 ri 6): 20 y 40 x 60 p 00\n"},
        {"VO_CASTLE_TRAPS", "1", 11, "castle 11: 4 rooms of its own to lay out from\n"},
        {"VO_CASTLE_TRAPS", "1", 11, " crushers on the way\n"},
        {"VO_CASTLE_PATH", "1", 11, "castle path seed 1: 1,2 "},
        {"VO_CASTLE_PATH", "1", 11, " near the longest ("},
        {"VO_TRAP_WALK_DEBUG", "1", 11, "trap walk: room "},
        {"VO_SPIKE_DEBUG", "1", 11, "spike updn: "},
        {"VO_SPIKE_DEBUG", "1", 16, "spike room: "},
        {"VO_CASTLE_DEBUG", "1", 11, "castle try 0: got through on foot\n"},
        {"VO_CASTLE_DEBUG", "1", 16, "castle try 0: 6x5, Grumok at 1,6: "},
        {"VO_CASTLE_MAP", "0", 11, "#ooooooooo#oooooooSo"},
        {"VO_ROOM_DUMP", "11", 11, "  (room 1,1)\n"},
        {"VO_CASTLE_SIDES", "1", 16, "castle sides L16 seed 1: "},
        {"VO_GRUMOK_ROOMS", "1", 16, "room "},
        {"VO_SHOWER_EDGE", "1", 16, "shower edge: seed 1 stage 6 room "},
        {"VO_CASTLE_TRAPS", "1", 16, ": the shower on the way\n"},
    };
    for (const Trace& trace : kTraces) {
        const base::SwitchOverride on{trace.name, trace.value};
        testing::internal::CaptureStderr();
        // The result is not looked at, since the trace alone is under test. The stage is the
        // default 5, which the shower edge trace prints as stage 6.
        make_castle(1, trace.level);
        // A part of the output is enough, as a switch may print many lines; some switches are
        // listed more than once, for different lines or levels.
        EXPECT_PRED_FORMAT2(testing::IsSubstring, trace.seen, testing::internal::GetCapturedStderr()) << trace.name;
    }
}

}  // namespace
