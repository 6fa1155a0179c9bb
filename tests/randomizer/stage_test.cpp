// Whole stages, built on the test cartridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "base/bytes.h"
#include "base/file.h"
#include "base/fnv.h"
#include "base/strings.h"
#include "core/ram_map.h"
#include "fixtures.h"
#include "randomizer/level/bank_space.h"
#include "randomizer/level/pack.h"
#include "randomizer/rng.h"
#include "randomizer/schedule.h"
#include "randomizer/stage/analysis.h"
#include "randomizer/stage/arena.h"
#include "randomizer/stage/passes.h"
#include "randomizer/verify/written_stage.h"
#include "support/environment.h"
#include "support/player.h"
#include "support/route.h"

using namespace stagegen;
using test::build;
using test::build_run_stage;
using test::Built;

namespace {

// True for stages that are neither shafts nor castles. The sweep's bounds on screens and creatures
// hold only for these, and the garbled images swap the other kinds for an arena.
bool is_from_base_level(u32 seed, int stage) {
    return !is_vertical_stage(seed, stage) && !is_castle_stage(seed, stage);
}

/// The first seed's build of `stage` that `wanted` accepts.
template <class Wanted>
Built find_stage(int stage, Wanted wanted) {
    // Builds one seed after another until `wanted` accepts, so a rare condition costs many builds.
    // Switches that should shape the stage must be set before the call.
    for (u32 seed = 0; seed < 2000; ++seed) {
        if (!is_from_base_level(seed, stage)) continue;
        Built built = build_run_stage(seed, stage);
        if (built.ok && wanted(built.info)) return built;
    }
    // No seed matched, so the caller gets an empty Built and must check `ok` before it uses the
    // rest.
    return {};
}

// Parses the stage out of the ROM bytes again, so callers look at what was written rather than at
// the builder's own data. A gtest ASSERT can't stand here, because it returns without a value.
// After a failed read the test is marked failed and goes on with whatever the stage holds.
WrittenStage read_back(const Built& built) {
    WrittenStage stage;
    std::string problems;
    EXPECT_TRUE(read_written_stage(built.rom, built.info, stage, problems)) << problems;
    return stage;
}

/// Replaces one screen of a stage's last row with a wall of `block`, but for a hole of `hole_rows` rows.
void wall_up(Built& built, int screen, int hole_rows) {
    // The stage is read from the image as it is now, so a second call on the same screen starts
    // from the wall that the first one left.
    const WrittenStage stage = read_back(built);
    BlockGrid blocks = stage.cells.part(screen_area(screen));
    // Takes the first plain solid block that the stage itself uses, so that its own block table
    // knows it. The stage must contain one, as the result of the search is dereferenced directly.
    const int wall =
        *std::ranges::find_if(stage.cells.cells, [&](int block) { return plain_solid_block(stage.table, block); });
    // The wall is one column wide, column 8 of the screen, and runs down to the bottom row. With
    // `hole_rows` 0 it has no gap; with 1, only row 0 stays open.
    blocks.fill(spanning(hole_rows, kBottomRow, 8, 8), wall);
    Bytes packed;
    pack_screen(blocks, packed);
    // Every call packs its screen to this same place, so an image can hold one walled screen at a
    // time. Walling a second screen would also change what the first one shows.
    put_bytes(built.rom, kLayoutBankOffset + 0x3E00, packed);
    const auto header = render::read_level_header(built.rom, stage.level);
    const int list = layout_word(built.rom, header, header.row_table, header.last_row);
    // Only this screen's two-byte pointer is redirected, so other screens that share the old
    // packed data keep it. The bank is seen from address 0x8000, so the data put at bank offset
    // 0x3E00 is found at 0xBE00.
    put_word(built.rom, render::banked_offset(header.bank, list + 2 * screen), 0xBE00);
}

}  // namespace

TEST(Stages, AShortSweepBuildsAndMostlyVerifies) {
    std::set<std::string> kinds;
    int built_count = 0;
    int failed_checks = 0;
    for (u32 seed = 0; seed < 12; ++seed) {
        // These six stages over twelve seeds must between them meet all seven kinds of stage
        // expected after the loops. Changing the seeds or stages can lose a kind.
        for (const int stage : {0, 2, 3, 5, 8, 30}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " stage " << stage);
            const Built built = build_run_stage(seed, stage);
            ASSERT_TRUE(built.ok) << built.error;
            EXPECT_EQ(built.info.level_slot, stage_level(seed, stage));
            const StageCheck check = verify_stage(built.rom, built.info);
            kinds.insert(check.kind_name);
            if (!is_from_base_level(seed, stage)) {
                // Castles and shafts are played through before they are written.
                EXPECT_TRUE(check.ok) << check.problems;
                continue;
            }
            // Stages grow by one screen for every two stages up to stage 8. The amount taken off
            // before the range is checked is 0 for stage 0, 1 for stages 2 and 3, 2 for stage 5,
            // and 4 for stages 8 and 30.
            EXPECT_TRUE(base::within(built.info.screens - std::min(stage, 8) / 2, 12, 17));
            EXPECT_GE(built.info.enemy_count, built.info.screens - 2);
            EXPECT_EQ(built.info.buried.count + built.info.holes.count, 0);

            EXPECT_TRUE(check.ok || check.warned) << check.problems;
            // Objects inside scenery, bad walkers and trouble at the end are not excused by a
            // warning: all three lists must be empty even where the check only warned.
            EXPECT_EQ(check.inside_list + check.walker_list + check.end_list, "");
            ++built_count;
            // A stage that merely warned counts as failed here, which is what the limit after the
            // loops is measured on.
            failed_checks += !check.ok;
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"boat", "castle", "flown", "land", "leftward", "shaft", "water"}));
    // At most one stage in twenty may fail its check. With 60 stages counted, three may fail and a
    // fourth breaks the test.
    EXPECT_LE(failed_checks * 20, built_count);
}

TEST(Stages, AreTheSameOnATaskInPlaceAndAfterANarrowArena) {
    for (const int stage : {0, 2, 3, 8}) {
        // The task builds the stage while this thread builds a narrow arena and then the same
        // stage. State shared between builds, or left over from the arena's width, would show as
        // differing bytes.
        auto task = std::async(std::launch::async, make_stage, test::working_image(), 15, stage, 9);
        ASSERT_TRUE(build(arena_request(4, true)).ok);
        const Built in_place = build_run_stage(15, stage);
        const auto made = task.get();
        ASSERT_TRUE(made->ok) << made->error;
        EXPECT_TRUE(made->rom == in_place.rom);
        // The task must also hand back the image it started from unchanged, next to the one that
        // it built.
        EXPECT_TRUE(made->base_rom == test::working_image());
        EXPECT_EQ(made->info.description, in_place.info.description);
    }
}

/// Seed 15's run of nine stages and its finale, one hash of each image a line. A platform whose arithmetic, sort or
/// library differs anywhere that a generator reads makes other images.
std::string seed_15_images() {
    std::string hashes;
    for (int stage = 0; stage <= 9; ++stage) {
        const auto made = make_stage(test::working_image(), 15, stage, 9);
        // Sixteen hexadecimal digits and the closing null.
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(base::fnv1a(made->rom)));
        // A stage that fails puts its error on its line instead of a hash, so there are always ten
        // entries in stage order and a failure takes part in the comparison too.
        hashes += (made->ok ? std::string(hash) : made->error) + "\n";
    }
    return hashes;
}

// The first half of a comparison between two builds of the program: this one leaves its hashes in
// a folder, and the next test, run by the other build, compares its own with them.
TEST(StageHandover, Write) {
    const std::string folder = test::handover_folder();
    if (folder.empty()) GTEST_SKIP() << "HANDOVER names no folder";
    ASSERT_TRUE(base::make_folders(folder));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // It is opened, and thereby emptied, before the images are built.
    std::ofstream{folder + "/images.txt"} << seed_15_images();
}

TEST(StageHandover, AreTheSameAsAnotherBuildsImages) {
    const std::string folder = test::handover_folder(true);
    // Without hashes from another build there is nothing to compare, so the test is skipped rather
    // than failed.
    if (folder.empty() || !base::file_exists(folder + "/images.txt")) GTEST_SKIP() << "no other build made the images";
    EXPECT_EQ(seed_15_images(), test::read_text(folder + "/images.txt"));
}

TEST(Stages, ChangeOnlyTheirOwnPlacesInTheImage) {
    // The untouched image serves twice: its bytes are copied back over each range that a stage may
    // write, and the result is then compared with it as a whole. What still differs was written
    // outside those ranges.
    const Bytes original = test::working_image();
    for (const int stage : {0, 1, 2, 3, 8}) {
        Built built = build_run_stage(15, stage);
        const int slot = built.info.level_slot;
        const int header = render::read_level_header(original, slot).offset;
        std::vector<ByteRange> own = enemy_bank_ranges(original);
        own.insert(own.end(), {{0x20000, 0x24000}, {0xBEB6, 0xC000}, {header, header + 12}});
        // Ranges end before their second number. This one is the slot's two-byte entry in a table
        // of words: for slot 13, 0xB51D and 0xB51E. The tables below hold one byte for each slot.
        own.push_back({0xB503 + 2 * slot, 0xB505 + 2 * slot});
        for (const int table : {0xDC4, 0xE1E, 0xE2F}) own.push_back({table + slot, table + slot + 1});
        // A stage on slot 13 may write more than the others: a further range of 0x3E00 bytes, and
        // entries 24 and 25 of seven more tables.
        if (slot == 13) {
            own.push_back({0x14200, 0x18000});
            for (const int table : {0xE7D, 0x1112, 0x1142, 0xD2C, 0x156D, 0xC480, 0xDA3})
                own.push_back({table + 24, table + 26});
        }
        for (const auto [start, end] : own) put_bytes(built.rom, start, base::slice(original, start, end - start));
        // Without a mismatch the index equals the size of the image. Otherwise the failure prints
        // the offset of the first stray byte, which tells where to look.
        EXPECT_EQ(std::ranges::mismatch(built.rom, original).in1 - built.rom.begin(), std::ssize(original)) << stage;
    }
}

TEST(Stages, ALeftwardStageOfTwelveScreensUsesSlots124To7) {
    const base::SwitchOverride leftward{"VO_LEFTWARD"};
    const Built built =
        find_stage(1, [](const StageInfo& info) { return info.level_slot == 13 && info.screens == 12; });
    ASSERT_TRUE(built.ok);
    std::size_t entries = 0;
    // Screen s of this stage keeps its objects in slot (s + 124) mod 128. Screen 0 has slot 124,
    // screen 4 wraps to slot 0, and screen 11, where the hero starts, has slot 7.
    for (const int slot : {124, 125, 126, 127, 0, 1, 2, 3, 4, 5, 6, 7}) {
        entries += screen_entries(level_list(built.rom, 13, slot)).size();
    }
    EXPECT_EQ(entries, built.info.enemy_count);
    // The stage runs from right to left, so its end is on screen 0, in slot 124, while the
    // starting screen's list in slot 7 is empty.
    EXPECT_EQ(level_list(built.rom, 13, 124)[1], kind::kRiceBall);
    EXPECT_EQ(level_list(built.rom, 13, 7), make_list());
    EXPECT_EQ(read_back(built).start.column / kScreenColumns, 11);
}

TEST(Stages, ALeftwardStageStartsAtTheRightOnTheCartridgeWithItsCreaturesInPlace) {
    const base::SwitchOverride leftward{"VO_LEFTWARD"};
    const Built built =
        find_stage(1, [](const StageInfo& info) { return info.level_slot == 13 && info.screens == 12; });
    ASSERT_TRUE(built.ok);
    const auto machine = test::playing_level(13, built.rom);
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->ram_at(ram::kScreenColumn), 11);
    EXPECT_GT(test::hero_byte(*machine, ram::entity::kX), 128);

    // The first creatures met, those of the screen next to the start, stand as their list places them: in the same
    // order, at the same distances from each other.
    const auto placed = [](std::vector<std::tuple<int, int, int>> objects) {
        // The tuples are x, kind and y, so this puts the objects in order from left to right,
        // whatever order the RAM slots or the list had.
        std::ranges::sort(objects);
        // Makes each x relative to the leftmost object's; y stays as it is. It must run backwards,
        // because the front's own x has to be subtracted last: 40, 72, 120 becomes 0, 32, 80,
        // whereas going forwards would zero the front first and leave 72 and 120 alone.
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            std::get<0>(*object) -= std::get<0>(objects.front());
        return objects;
    };
    const auto shown = [&] {
        std::vector<std::tuple<int, int, int>> objects;
        for (int slot = 0; slot < ram::entity::kGeneralCount; ++slot) {
            const u16 at = ram::kGeneralSlots + ram::entity::kSize * slot;
            // A slot's first byte is its object's kind, and zero marks a slot not in use.
            if (machine->ram_at(at) == 0) continue;
            objects.push_back(
                {machine->ram_at(at + ram::entity::kX), machine->ram_at(at), machine->ram_at(at + ram::entity::kY)});
        }
        return objects;
    };
    // Walks left until the first frame with any object in a general slot, and compares that very
    // frame, before the creatures have had time to move apart. If nothing appears in 600 frames,
    // the comparison below fails.
    for (int frame = 0; frame < 600 && shown().empty(); ++frame) test::hold(*machine, tss::pad::kLeft);
    std::vector<std::tuple<int, int, int>> listed;
    // Slot 6 belongs to screen 10, the first one that a hero walking left from screen 11 comes to.
    for (const ObjectEntry& entry : screen_entries(level_list(built.rom, 13, 6)))
        listed.push_back({entry.x, entry.kind, entry.y});
    // Two empty lists would compare equal, so the test needs at least one creature listed here.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(placed(shown()), placed(listed));
}

TEST(Stages, ABoatStageStretchesTheSurfaceOverItsSea) {
    const Built built = find_stage(8, [](const StageInfo& info) { return info.boat_screens_less_one >= 17; });
    ASSERT_TRUE(built.ok);
    EXPECT_PRED_FORMAT2(testing::IsSubstring, ", by boat", built.info.description);
    Level own, surface;
    std::string error;
    // Both are unpacked from row 0 of level 9, once from the cartridge and once from the built
    // image, so that the stretched surface can be compared with its model screen by screen.
    ASSERT_TRUE(unpack_level(test::cartridge(), 9, own, error, 0) && unpack_level(built.rom, 9, surface, error, 0));
    const auto screen = [](const Level& level, int index) { return level.blocks.part(screen_area(index)); };
    EXPECT_EQ(screen(surface, 1), screen(own, 1));
    // Where the level's own last screen but one stood, the longer surface still shows screen 2.
    // The level's last screen is found only at the new end, and its object list goes with it.
    EXPECT_EQ(screen(surface, own.screens - 2), screen(own, 2));
    EXPECT_EQ(screen(surface, surface.screens - 1), screen(own, own.screens - 1));
    EXPECT_EQ(surface.last_list(), own.last_list());
}

TEST(Stages, CanBeWonOnTheCartridge) {
    for (const auto& [seed, stage] : {std::pair{15, 0}, {15, 3}}) {
        const Built built = build_run_stage(seed, stage);
        const auto machine = test::playing_level(built.info.level_slot, built.rom);
        ASSERT_TRUE(machine);
        // The route is searched for on the emulated console running the written image, so the
        // stage must hold up under the game's own code, not just in the verifier's reading of the
        // bytes.
        EXPECT_TRUE(test::find_route(*machine)) << built.info.description;
    }
}

TEST(Arena, EveryKindOfSeedGivesItsGrids) {
    int trapdoors = 0;
    for (u32 seed = 0; seed < 48; ++seed) {
        SCOPED_TRACE(seed);
        // Seeds 0 to 23 build at full width and 24 to 47 narrow, so each residue of the seed
        // modulo 4, on which castle and water levels depend, comes up six times at either width.
        const Built built = build(arena_request(seed, seed >= 24));
        ASSERT_TRUE(built.ok) << built.error;
        const ArenaFacts& arena = built.info.arena;
        EXPECT_EQ(built.info.level_slot, arena_level(seed));
        EXPECT_EQ(built.info.castle_level != 0, seed % 4 == 2);
        EXPECT_EQ(built.info.water_level != 0, seed % 4 == 3);
        EXPECT_EQ(built.info.enemy_count, 0);
        EXPECT_EQ(arena.grid_width, 96);
        // The tile grid has two tiles to a block in each direction: 24 by 96 tiles over a block
        // map that is 48 blocks wide.
        ASSERT_EQ(arena.tile_grid.size(), 24u * 96);
        EXPECT_EQ(std::ranges::count(arena.block_map, block::kStarBox), 0);
        EXPECT_TRUE(arena.reach.crawl_count == 0 && arena.reach.trap_count == 0);
        // A negative column means that the arena has no trapdoor. The count after the loop makes
        // sure that this branch ran at least once.
        if (const Trapdoor& door = arena.trapdoor; door.column >= 0) {
            ++trapdoors;
            EXPECT_EQ(arena.block_map[door.row * 48 + door.switch_column], block::kSwitch);
            // Looks at the lower left tile of the floor block under the door. With floor row 9 and
            // column 20, that is tile row 19 and tile column 40, index 19 * 96 + 40 = 1864.
            EXPECT_EQ(arena.tile_grid[(2 * door.floor_row + 1) * 96 + 2 * door.column], 1);
        }
    }
    EXPECT_GT(trapdoors, 0);
}

TEST(Arena, TheIslandIsFourColumnsNarrowerInANarrowLevel) {
    for (const bool narrow : {false, true}) {
        std::set<int> widths;
        for (u64 state = 0; state < 16; ++state) {
            // The draft is filled in by hand, without a plan or an analysis of a level, so only
            // the width flag and the random state can change the island.
            Draft draft{{.arena = true, .narrow = narrow}, {state}};
            draft.base.level = 7;  // which has no gap
            frame_stage(draft);
            lay_arena_island(draft);
            widths.insert(island_span(draft).width());
        }
        EXPECT_EQ(widths, (narrow ? std::set{12, 14} : std::set{16, 18}));
    }
}

TEST(Arena, EveryKindOfSeedLaysItsIslandToItsWidth) {
    // Each residue of the round seed gives another kind of level: land, castle and water among them.
    for (const bool narrow : {false, true}) {
        std::set<int> widths;
        for (u32 seed = 0; seed < 16; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (narrow ? " narrow" : ""));
            // The shift binds before the exclusive or, so seed 3 gives the state 3 * 2^20 + 3 =
            // 3145731. From here on the steps depend on each other: the plan names the level to
            // unpack, the analysis reads it, and the stage is framed before the island is laid.
            Draft draft{make_plan(arena_request(seed, narrow)), {u64{seed} << 20 ^ seed}};
            std::string error;
            ASSERT_TRUE(unpack_level(test::cartridge(), draft.plan.base_level, draft.base, error, draft.plan.base_row));
            ASSERT_TRUE(analyse_level(draft.base, {true, draft.plan.water_level, false}, draft.analysis, error))
                << error;
            frame_stage(draft);
            ASSERT_EQ(draft.columns(), 48);
            lay_arena_island(draft);
            // The middle gap, when there is one, lies on one side and may take that side's last two columns.
            const Span island = island_span(draft);
            // Twice the longer half, measured from the middle column 24, gives the width before a
            // gap took its share. An island laid over columns 17 to 30 that lost the last two has
            // first 17 and end 29: 2 * max(7, 5) = 14, where its plain width would say 12.
            widths.insert(2 * std::max(24 - island.first, island.end - 24));
        }
        EXPECT_EQ(widths, (narrow ? std::set{12, 14} : std::set{16, 18}));
    }
}

TEST(BadImages, AShortOneFailsAndLeavesTheFactsAlone) {
    Bytes image = test::working_image();
    // One byte less than the smallest image accepted. The size of 0x24000 tried below builds, and
    // does so without anywhere to put the facts.
    image.resize(0x23FFF);
    StageInfo info{.level_slot = 77};
    std::string error;
    EXPECT_FALSE(build_stage(image, {}, &info, error));
    EXPECT_EQ(error, "the ROM image has no room past 128 KB");
    EXPECT_EQ(info.level_slot, 77);
    image.resize(0x24000);
    EXPECT_TRUE(build_stage(image, {}, nullptr, error));
}

TEST(BadImages, ABoatLevelOfFourScreensFailsLateAndLeavesTheFactsAlone) {
    Bytes image = test::working_image();
    // The header stores the number of the last screen, counted from 0, so 3 makes the level four
    // screens long.
    image[render::read_level_header(image, 9).offset + render::kHeaderLastColumn] = 3;
    const Built built = build(run_stage_request(15, 2, 9), image);
    EXPECT_EQ(built.error, "level 9 is too short for a boat stage");
    // The facts still have their initial value, although the build had got far enough to meet the
    // level's length before it failed.
    EXPECT_EQ(built.info.features, 0);
}

TEST(BadImages, ABoatLevelOfThreeScreensRepeatsItsLastScreen) {
    Bytes image = test::working_image();
    image[render::read_level_header(image, 9).offset + render::kHeaderLastColumn] = 2;
    const Built built = build(run_stage_request(15, 2, 9), image);
    ASSERT_TRUE(built.ok) << built.error;
    const int n = built.info.screens;
    // The surface row's screens: the boat level's first, its third between, its second and third for the last two.
    const auto surface = [&](int screen) { return base::word_at(built.rom, kLayoutBankOffset + 4 + 2 * screen); };
    // With 14 screens, screens 1 to 11 must point where screen 13 does, while 0 and 12 each point
    // elsewhere.
    for (int screen = 1; screen < n - 2; ++screen) EXPECT_EQ(surface(screen), surface(n - 1)) << screen;
    EXPECT_NE(surface(0), surface(1));
    EXPECT_NE(surface(n - 2), surface(1));
}

TEST(BadImages, GarbledOnesBuildOrSayWhyNot) {
    constexpr ByteRange kLevelData[] = {
        {0xDA3, 0xE40}, {0x66D4, 0x67C4}, {0xB503, 0xC000}, {0x14000, 0x18000}, {0, 0x20000}};
    Rng rng;
    for (u32 seed = 0; seed < 150; ++seed) {
        Bytes image = test::working_image();
        const ByteRange range = kLevelData[seed % std::size(kLevelData)];
        // The damage ranges from light to heavy, as the divisor is a power of two from 4 to 512.
        // Counting down to 0 inclusive writes at least one byte: the first range, of 157 bytes,
        // gets between 1 and 40 writes, some of which may hit the same place.
        for (int count = range.size() / (4 << rng.below(8)); count >= 0; --count) {
            const int offset = range.start + rng.below(range.size());
            image[offset] = static_cast<u8>(rng.draw());
        }
        const int stage = rng.below(9);
        // Every third seed builds an arena, and so does any seed whose stage would be a shaft or a
        // castle.
        const bool arena = seed % 3 == 0 || !is_from_base_level(seed, stage);
        const Built built = build(arena ? arena_request(seed, false) : run_stage_request(seed, stage, 9), image);
        // Exactly one of the two must hold: the build succeeded, or it left an error text. Success
        // with an error fails, and so does a silent failure.
        EXPECT_NE(built.ok, !built.error.empty());
        // The verdict is not looked at. The verifier only has to come back from whatever the
        // damaged image led to, failed builds included.
        verify_stage(built.rom, built.info);
    }
}

TEST(Switches, TheFinaleCanBeBuiltAsOneRow) {
    const base::SwitchOverride row{"VO_CASTLE_ROW"};
    const auto made = make_stage(test::working_image(), 15, 9, 9);
    ASSERT_TRUE(made->ok) << made->error;
    EXPECT_PRED_FORMAT2(testing::IsSubstring, "the finale, Grumok's Castle's rooms: level 16 tiles, ",
                        made->info.description);
    EXPECT_EQ(level_list(made->rom, 16, made->info.screens - 1)[1], kind::kGrumok);
    // Its facts name no castle level, so it is checked as the row it is: a castle's rooms keep their lists elsewhere.
    EXPECT_EQ(made->info.castle_level, 0);
    const StageCheck check = verify_stage(made->rom, made->info);
    // Other problems may be reported. What matters here is that the verifier finds the end in the
    // last screen's list.
    EXPECT_EQ(check.problems.find("no end"), std::string::npos) << check.problems;
}

TEST(Switches, AForcedSkyStaysOffTheCaveLevel) {
    const base::SwitchOverride sky{"VO_STYLE", "1"};
    std::set<int> styles;
    for (int stage = 0; stage < 7; ++stage) {
        const Plan plan = make_plan(run_stage_request(15, stage, 30));
        const int expected = land_level(15, stage) == 7 ? kCaves : kSky;
        EXPECT_EQ(plan.style, expected) << "stage " << stage;
        styles.insert(expected);
    }
    // Without a cave level among the seven stages the exception would go untested, so both styles
    // have to turn up.
    EXPECT_EQ(styles.size(), 2u) << "seven stages meet every land level";
}

TEST(Switches, TheEarlierRulesOfFillingGiveOtherCreaturesOnTheSameLand) {
    const WrittenStage present = read_back(build_run_stage(15, 7));
    for (const char* name : {"VO_KIND_MIX_OLD", "VO_FILL_OLD", "VO_SCREEN_CAP_OLD", "VO_STACK_OLD"}) {
        // Set inside the loop, so each pass builds with its own earlier rule, while the stage it
        // is compared with was built before any of them.
        const base::SwitchOverride old_rule{name};
        const Built built = build_run_stage(15, 7);
        const WrittenStage earlier = read_back(built);
        EXPECT_TRUE(verify_stage(built.rom, built.info).ok) << name;
        // Compares the bottom three rows of the first four screens, and then the object lists
        // alone: the land there must be the same, and at least one screen's list must differ.
        EXPECT_EQ(earlier.cells.part({9, 0, 3, 64}), present.cells.part({9, 0, 3, 64})) << name;
        EXPECT_FALSE(
            std::ranges::equal(earlier.screens, present.screens, {}, &WrittenScreen::list, &WrittenScreen::list))
            << name;
    }
}

TEST(Switches, TheRoofOverALowStepGrowsUnlessTheEarlierRuleKeepsItToItsFirstCells) {
    // Seed 791's stage 2 has a low step at row 10, column 110. The first window over it, rows 6 and 7 of columns 107
    // to 113, holds no overhang: the cells of row 7 in columns 107 to 110 stand on boxes that reach the ground. Grown
    // once, the window takes in column 106, an overhang, and opens what stands on boxes.
    const Built present = build_run_stage(791, 2);
    ASSERT_TRUE(present.ok) << present.error;
    const WrittenStage opened = read_back(present);
    for (int x = 106; x <= 110; ++x) EXPECT_FALSE(opened.table.solid(opened.cells.get(7, x))) << x;
    EXPECT_EQ(std::tuple(present.info.low_steps, present.info.still_blocked), std::tuple(1, 0));
    EXPECT_TRUE(verify_stage(present.rom, present.info).ok);

    // Never grown, the window opens nothing: the step comes back in every try, and the build that it leaves blocked
    // is made again rather than written.
    const base::SwitchOverride low_roof_old{"VO_LOW_ROOF_OLD"};
    const base::SwitchOverride trap_trace{"VO_TRAP_DEBUG"};
    testing::internal::CaptureStderr();
    const Built earlier = build_run_stage(791, 2);
    // Fetching the text also ends the capture, so it comes before the assertions: one that left
    // the test earlier would leave stderr captured.
    const std::string traced = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(earlier.ok) << earlier.error;
    // This must match the trace letter for letter. If the wording there changes, the count below
    // drops to 0 although the builder does the same as before.
    const std::string step = base::format("low step: level %d row 10 col 110\n", stage_level(791, 2));
    int steps = 0;
    for (std::size_t at = traced.find(step); at != std::string::npos; at = traced.find(step, at + 1)) ++steps;
    EXPECT_EQ(steps, 12) << traced;
    EXPECT_TRUE(verify_stage(earlier.rom, earlier.info).ok) << "the blocked build was written";
}

TEST(Switches, EveryEarlierRuleOfTheLandAndTheArenaStillBuildsStagesThatVerify) {
    // Each of these rules is met by one of these stages at least.
    struct Request {
        const char* what;
        StageRequest request;
        bool arena = false;  ///< it has no way through to verify
    };
    std::vector<Request> requests;
    for (u32 seed = 1; seed <= 6; ++seed) {
        for (int stage = 0; stage < 9; ++stage)
            requests.push_back({"run stage", run_stage_request(seed, stage, stage + 1)});
    }
    for (u32 seed = 0; seed < 48; ++seed) requests.push_back({"arena", arena_request(seed, seed >= 24), true});
    // All 102 requests, 54 stages and 48 arenas, are built once under the present rules, before
    // any override is set, to be compared with under each earlier rule.
    std::vector<Built> present;
    for (const Request& each : requests) present.push_back(build(each.request));

    const struct {
        const char* name;
        bool changes;  ///< any of those stages, on the test cartridge
    } rules[]{
        {"VO_GRASS_OLD", true},
        {"VO_STORM_STACK_OLD", true},
        {"VO_ARENA_TRAP_OLD", true},
        {"VO_MIRROR_OLD", false},  // met, but on these stages both rules place every object alike
    };
    for (const auto& rule : rules) {
        const base::SwitchOverride old_rule{rule.name};
        bool changed = false;
        for (std::size_t at = 0; at < requests.size(); ++at) {
            const Built earlier = build(requests[at].request);
            // An earlier rule may not change whether a request can be built. One that fails under
            // both rules is passed over.
            ASSERT_EQ(earlier.ok, present[at].ok) << rule.name << ", " << requests[at].what << ": " << earlier.error;
            if (!earlier.ok) continue;
            if (!requests[at].arena) {
                EXPECT_TRUE(verify_stage(earlier.rom, earlier.info).ok) << rule.name << ", " << requests[at].what;
            }
            changed |= earlier.rom != present[at].rom;
        }
        // This works in both directions. A rule marked as changing must alter at least one image,
        // and for one marked as not changing a single differing byte in any image fails the test.
        EXPECT_EQ(changed, rule.changes) << rule.name;
    }
}

TEST(Verifier, ReadsTheEarlierLowStepRuleAtEveryCheck) {
    // Left unmended, seed 791's stage 2 keeps a step up under a low roof.
    const base::SwitchOverride nofix{"VO_LOW_STEP_NOFIX"};
    const Built built = build_run_stage(791, 2);
    ASSERT_TRUE(built.ok) << built.error;
    EXPECT_PRED_FORMAT2(testing::IsSubstring, "a step up or a pit under a low roof",
                        verify_stage(built.rom, built.info).problems);
    // Set only after the build, so the same bytes are judged twice. The verifier asks the
    // environment at each check, and under the earlier rule the low step is no problem.
    const test::InEnvironment earlier{"VO_LOW_STEP_OLD", "1"};
    const StageCheck check = verify_stage(built.rom, built.info);
    EXPECT_TRUE(check.ok) << check.problems;
}

TEST(Switches, TheStageBuilderReadsTheEarlierLowStepRuleOnlyOnce) {
    // Seed 791's stage 2 has a low step, which the builder opens and counts. The earlier rule, set after the builder
    // first asked for it, is not seen by later builds, while the check sees it at once.
    const Built before = build_run_stage(791, 2);
    const test::InEnvironment earlier{"VO_LOW_STEP_OLD", "1"};
    const Built after = build_run_stage(791, 2);
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_EQ(std::pair(before.info.low_steps, after.info.low_steps), std::pair(1, 1));
    EXPECT_TRUE(after.rom == before.rom) << "the same stage";
}

TEST(Verifier, TracesOnlyTheWalkersThatItLists) {
    // Six walkers inside a solid screen: each turns on the spot and is sunk and stuck, two problems, so the first two
    // make the four that are listed.
    WrittenStage stage;
    stage.level = 2;
    stage.cells = BlockGrid(kRows, 2 * kScreenColumns, '#');
    stage.table = test::drawn_blocks();
    Entries walkers;
    // Six walkers, at x 16, 48, 80, 112, 144 and 176, all on the first screen; the second has an
    // empty list.
    for (int x = 16; x <= 176; x += 32) walkers.push_back({kind::kWalker, 96, static_cast<u8>(x), 0});
    stage.screens = {{{0, 0}, 0, make_list(walkers)}, {{0, 1}, 1, make_list()}};
    const base::SwitchOverride trace{"VO_CHECK_WALKERS"};
    StageCheck check;
    testing::internal::CaptureStderr();
    check_objects(stage, {kind::kRiceBall, {10, 30}, {0, 1}}, check);
    const std::string traced = testing::internal::GetCapturedStderr();
    // The counters go on past the limit on listed problems: all six walkers are counted, though
    // only two are written out and traced.
    EXPECT_EQ(std::tuple(check.walker_count, check.stuck_count, check.sunk_count), std::tuple(6, 6, 6));
    int listed = 0, lines = 0;
    for (std::size_t at = check.walker_list.find('@'); at != std::string::npos;
         at = check.walker_list.find('@', at + 1))
        ++listed;
    for (std::size_t at = traced.find("walker "); at != std::string::npos; at = traced.find("walker ", at + 1)) ++lines;
    EXPECT_EQ(std::pair(listed, lines), std::pair(2, 2));
}

TEST(Verifier, TracesTheEndsThenWhatIsInsideThenTheWalkers) {
    // A walker in the solid first screen, and on the second the end and a creature inside the scenery.
    WrittenStage stage;
    stage.level = 2;
    stage.cells = BlockGrid(kRows, 2 * kScreenColumns, '#');
    stage.table = test::drawn_blocks();
    stage.screens = {{{0, 0}, 0, make_list({{kind::kWalker, 96, 16, 0}})},
                     {{0, 1}, 1, make_list({{kind::kRiceBall, 96, 64, 0}, {0x2A, 96, 128, 0}})}};
    const base::SwitchOverride ends{"VO_CHECK_ENDS"}, inside{"VO_CHECK_INSIDE_MAP"}, walkers{"VO_CHECK_WALKERS"};
    StageCheck check;
    testing::internal::CaptureStderr();
    // The end's position in blocks must agree with its list entry: y 96 is row 6, and x 64 on the
    // second screen is column 16 + 4 = 20.
    check_objects(stage, {kind::kRiceBall, {6, 20}, {0, 1}}, check);
    std::istringstream traced(testing::internal::GetCapturedStderr());
    std::vector<std::string> heads;
    for (std::string line; std::getline(traced, line);) {
        if (line.starts_with("end ") || line.starts_with("kind ") || line.starts_with("walker ")) {
            // Keeps only what stands before the colon, so the test fixes the order and subject of
            // the traces but not their details. Other lines, such as drawn maps, are skipped.
            heads.push_back(line.substr(0, line.find(':')));
        }
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"end 44", "kind 54 x 16 y 96, screen 0,0",
                                               "kind 2a x 128 y 96, screen 0,1", "walker stuck sunk"}));
}

TEST(Verifier, TellsWhatIsWrong) {
    // An empty image must give a problem to report, not a read out of bounds: slot 19 is turned
    // down as no level, while slot 2 gets as far as unpacking its first screen.
    EXPECT_EQ(verify_stage({}, {.level_slot = 19}).problems, "no level");
    EXPECT_EQ(verify_stage({}, {.level_slot = 2}).problems, "screen 0,0 doesn't unpack");

    Built land = build_run_stage(15, 0);
    wall_up(land, 3, 0);
    EXPECT_PRED_FORMAT2(testing::IsSubstring, "not got to", verify_stage(land.rom, land.info).problems);
    // Puts an empty list in place of the last screen's, which held the end, so the verifier now
    // has to say what it found on each screen instead.
    put_object_list(land.rom, land.info.screens - 1, 0xBFFF, make_list());
    EXPECT_PRED_FORMAT2(testing::IsSubstring,
                        "no end in its lists: screen 0: 0 screen 1:", verify_stage(land.rom, land.info).problems);

    Built boat = build_run_stage(15, 2);
    wall_up(boat, 3, 1);
    const StageCheck squeezed = verify_stage(boat.rom, boat.info);
    // A gap of one row still lets the boat through, so the stage passes but is marked as tight.
    EXPECT_TRUE(squeezed.ok && squeezed.tight) << squeezed.problems;
    wall_up(boat, 3, 0);
    // The wall stands in column 3 * 16 + 8 = 56, so column 55 is the last one reached.
    EXPECT_PRED_FORMAT2(testing::IsSubstring, "col 55 (screen 3)", verify_stage(boat.rom, boat.info).problems);
}
