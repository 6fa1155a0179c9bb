// The castle generator, on the test cartridge's two castles.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <sstream>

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

using namespace stagegen;

namespace {

constexpr int kObjectTable = 0xBEB6;

struct Made {
    Bytes rom;
    StageInfo info;
    std::string error;
    bool ok = false;
};

Made make_castle(u32 seed, int level, int stage = 5, Bytes image = test::working_image()) {
    Made made{std::move(image)};
    made.ok = build_castle(made.rom, seed, stage, &made.info, made.error, level);
    return made;
}

/// The first seed from 1 whose castle `wanted` accepts.
template <class Wanted>
Made find_castle(int level, Wanted wanted) {
    for (u32 seed = 1; seed < 200; ++seed) {
        Made made = make_castle(seed, level);
        if (made.ok && wanted(made)) return made;
    }
    ADD_FAILURE() << "no castle of level " << level << " fits";
    return {};
}

/// The rooms of the way through, from the route text: the entrance first and the end room last.
std::vector<Cell> route_rooms(const std::string& route) {
    std::vector<Cell> rooms;
    std::istringstream lines(route);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        Cell cell;
        words >> name >> cell.column >> cell.row;
        if (name == "hall" || name == "goal" || name.starts_with("room")) rooms.push_back(cell);
    }
    return rooms;
}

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
            EXPECT_EQ(info.screens, level == kFinaleSlot ? 30 : info.screens == 16 ? 16 : 20);
            EXPECT_EQ(info.features, info.screens);
            const std::string start =
                base::format("level %d tiles, a castle of %d x ", level, info.screens / (level == kFinaleSlot ? 5 : 4));
            EXPECT_TRUE(info.description.starts_with(start)) << info.description;
            more_tries += info.description.find("(made in 1 try)") == std::string::npos;

            const StageCheck check = verify_stage(made.rom, info);
            EXPECT_TRUE(check.ok) << check.problems;
            EXPECT_EQ(check.kind_name, level == kFinaleSlot ? "finale" : "castle");
        }
    }
    EXPECT_LT(more_tries, 40);
}

TEST(Castles, AreTheSameOnATaskInPlaceAndAfterANarrowArena) {
    const int count = 9;
    u32 seed = 1;
    int stage = 0;
    while (!is_castle_stage(seed, stage)) {
        if (++stage == count) stage = 0, ++seed;
    }
    for (const int asked : {stage, count}) {
        auto task = std::async(std::launch::async, make_stage, test::working_image(), seed, asked, count);
        ASSERT_TRUE(test::build(arena_request(4, true)).ok);
        const test::Built in_place = test::build(run_stage_request(seed, asked, count));
        const auto made = task.get();
        ASSERT_TRUE(made->ok) << made->error;
        EXPECT_EQ(made->info.level_slot, asked == count ? kFinaleSlot : kCastleSlot);
        EXPECT_TRUE(made->rom == in_place.rom);
        EXPECT_EQ(made->info.castle.route, in_place.info.castle.route);
    }
    const auto finale = make_stage(test::working_image(), seed, count, count);
    EXPECT_TRUE(finale->info.description.starts_with("the finale, Grumok's Castle's rooms: level 16 tiles, a castle"));
    EXPECT_TRUE(finale->info.description.ends_with(", Grumok the Great at its end"));
}

TEST(Castles, ChangeOnlyTheirOwnPlacesInTheImage) {
    const Bytes original = test::working_image();
    for (const int level : {kCastleSlot, kFinaleSlot}) {
        Made made = make_castle(15, level);
        ASSERT_TRUE(made.ok);
        const int header = render::read_level_header(original, level).offset;
        std::vector<ByteRange> own = enemy_bank_ranges(original);
        own.insert(own.end(), {{0x20000, 0x24000}, {kObjectTable, 0xC000}, {header, header + 10}});
        own.push_back({0xB503 + 2 * level, 0xB505 + 2 * level});
        own.push_back(level == kCastleSlot ? ByteRange{0x97DD, 0x97E3} : ByteRange{0x9800, 0x9808});
        for (const auto [start, end] : own) put_bytes(made.rom, start, base::slice(original, start, end - start));
        EXPECT_EQ(std::ranges::mismatch(made.rom, original).in1 - made.rom.begin(), std::ssize(original)) << level;
    }
}

TEST(Castles, HaveAListSlotForEachRoomOfTheSquareLayout) {
    // A grid of 4 columns lies in 6 by 6 screens, and the game steps its lists by 5 a row: 6 x 5 + 1 slots.
    const Made small = find_castle(kCastleSlot, [](const Made& made) { return made.info.screens == 16; });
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
    EXPECT_EQ(std::ranges::count(blank.cells, blank.cells[0]), 192);

    // The finale: 8 columns of screens, 7 slots a row, and the finale block before its lists.
    const Made finale = make_castle(1, kFinaleSlot);
    ASSERT_TRUE(finale.ok);
    EXPECT_EQ(finale.info.castle.mark, 0xBF28);
    EXPECT_EQ(bytes_at(finale.rom, 0xBF28, 14),
              (Bytes{0x04, 0x64, 0x00, 0x00, 0x08, 0x08, 0x01, 0x88, 0x09, 0x89, 0x01, 0x8A, 0x09, 0x8B}));
    EXPECT_EQ(table_pointer(finale.rom, 0), 0xBF28 + 14);
    EXPECT_EQ(render::read_level_header(finale.rom, kFinaleSlot).last_column, 7);
    EXPECT_EQ(level_list(finale.rom, kFinaleSlot, 56), make_list());
    EXPECT_EQ(bytes_at(finale.rom, 0x9800, 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 0xFF}));
}

TEST(Castles, RoomsEnteredSidewaysUpAndDownLoadTheirOwnLists) {
    int steps[3] = {};  // across, up, down
    for (u32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const Made made = make_castle(seed, kCastleSlot);
        ASSERT_TRUE(made.ok);
        const int per_row = render::read_level_header(made.rom, kCastleSlot).last_column;
        // The game enters the castle from its own start room, which has the slot after the first row's.
        const Bytes original = test::working_image();
        const render::LevelHeader game = render::read_level_header(original, kCastleSlot);
        ObjectList start_room = level_list(original, kCastleSlot, game.start_row * game.last_column);
        drop_kind_51_52(start_room);
        Cell at{1, 0};
        int slot = per_row;
        EXPECT_EQ(level_list(made.rom, kCastleSlot, slot), start_room);
        for (const Cell next : route_rooms(made.info.castle.route)) {
            const int step = next.row == at.row ? next.column - at.column : (next.row - at.row) * per_row;
            ++steps[next.row == at.row ? 0 : next.row < at.row ? 1 : 2];
            slot += step;
            at = next;
            const ObjectList list = level_list(made.rom, kCastleSlot, slot);
            const BlockGrid screen = written_screen(made.rom, kCastleSlot, at);
            for (const ObjectEntry& entry : screen_entries(list)) {
                if (entry.kind != 0x10) continue;  // a crusher hangs from its own blocks
                EXPECT_EQ(screen.get(1, entry.x / 16), block::kCrusherTop) << at.row << "," << at.column;
                EXPECT_EQ(screen.get(2, entry.x / 16), block::kCrusher);
            }
        }
        EXPECT_EQ(level_list(made.rom, kCastleSlot, slot), (ObjectList{0x84, kind::kRiceBall, 0x90, 0x80, 0, 0}));
    }
    for (const int count : steps) EXPECT_GT(count, 0);
}

}  // namespace
