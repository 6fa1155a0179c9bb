// Shafts and vertical stages: their ledges, creatures and level record, and whole stages built and played on the
// test cartridge.
#include <gtest/gtest.h>

#include <future>
#include <set>

#include "base/bytes.h"
#include "base/strings.h"
#include "base/switch.h"
#include "core/ram_map.h"
#include "fixtures.h"
#include "pool_rules.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/bank_space.h"
#include "randomizer/level/pack.h"
#include "randomizer/schedule.h"
#include "randomizer/shaft/parts.h"
#include "randomizer/verify.h"
#include "support/player.h"
#include "support/route.h"

using namespace stagegen;
using base::word_at;

namespace {

constexpr u32 kSeed = 15;
constexpr int kShaftStage = 6;  ///< Seed 15's vertical stage.
// The looks that vertical_look gives; the sweep at the end of the file fails if a look is missing
// here or never turns up.
constexpr int kLooks[] = {1, 2, 6, 7, 8, 10, 15, 17};

// Blocks in the hand-made grids are character codes, and they are read with the table from
// test::drawn_blocks().
constexpr int kAir = '.';
constexpr int kLedge = '#';

/// The n-th draw after `base`, as a section's attempt reads it.
u32 draw(u64 base, int n) { return static_cast<u32>(mix64(base + static_cast<u64>(n) * kGoldenGamma) >> 16); }

BlockGrid open_shaft() { return BlockGrid(kShaftRows, kScreenColumns, kAir); }

// The override ends when this returns, after the build has run, so the look is forced for this one
// build and a later build in the same test follows the schedule again.
test::Built build_shaft_stage(const char* look, Bytes image = test::working_image()) {
    const base::SwitchOverride chosen{"VO_SHAFT_LOOK", look};
    return test::build(run_stage_request(kSeed, kShaftStage, kShaftStage + 1), std::move(image));
}

std::array<BlockGrid, kStageScreens> open_screens(int block = kAir) {
    std::array<BlockGrid, kStageScreens> screens;
    screens.fill(BlockGrid(kRows, kScreenColumns, block));
    return screens;
}

/// The Z80 address of level `level`'s block table in `rom`.
int block_table_of(ByteSpan rom, int level) { return render::read_level_header(rom, level).block_table; }

/// Makes every block of the level's table solid.
void make_blocks_solid(Bytes& rom, int level) {
    const int table = block_table_of(rom, level);
    for (int block = 0; block < kBlockCount; ++block) {
        const int at = tile_record_offset(rom, table, block);
        // Sets only the top bit of each of the block's four tile words and keeps the rest, so
        // 0x0123 becomes 0x8123 and the block looks as before.
        for (int word = 0; word < 4; ++word) put_word(rom, at + 2 * word, word_at(rom, at + 2 * word) | 0x8000);
    }
}

/// Gives a level of one row new screens in bank 8: its own, with `rows` filled with `block`.
void refill_rows(Bytes& rom, int level, Area rows, int block) {
    // A failed ASSERT leaves only this helper, not the test that called it, and the ROM is then
    // still untouched.
    Level own;
    std::string error;
    ASSERT_TRUE(unpack_level(rom, level, own, error)) << error;
    LayoutBank bank;
    // The bank starts with a single row pointer, to address 2 right behind it, where the row's
    // list of screens begins. The list takes one word per screen, so `used` starts past it and
    // put_screen adds the screen data from there; with 4 screens that is offset 10.
    put_word(bank.bytes, 0, banked_address(2));
    bank.used = 2 + 2 * own.screens;
    for (int screen = 0; screen < own.screens; ++screen) {
        BlockGrid blocks = own.blocks.part(screen_area(screen));
        blocks.fill(rows, block);
        put_word(bank.bytes, 2 + 2 * screen, banked_address(put_screen(bank, blocks, error)));
    }
    install_layout(rom, level, bank, 0);
}

}  // namespace

TEST(ShaftWalls, AnHourglassGrowsFromTheDrawnWidthsAndKeepsRowsHeldWider) {
    // Walls drawn 1 wide, with the last four rows held at 2 as those at the shaft's bottom are.
    SectionWalls drawn;
    drawn.fill({1, 1});
    // `drawn` stays as the widths to grow from and `held` as the least widths allowed.
    // draw_hourglass changes `rows`, which is a fresh copy of `held` for each seed.
    SectionWalls held = drawn;
    for (int i = 8; i < kRows; ++i) held[i] = {2, 2};
    for (u64 seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        SectionWalls rows = held;
        u64 state = seed;
        draw_hourglass(state, rows, drawn);
        // Where the pinch is deepest each side is its full width: a = 3 to 8 and b = 11 - a - j with j = 0 to 2.
        const int a = rows[3].left;
        const int b = rows[3].right;
        ASSERT_TRUE(a >= 3 && a <= 8 && 11 - a - b >= 0 && 11 - a - b <= 2) << a << " " << b;
        int grown[2] = {};
        for (int i = 0; i < kRows; ++i) {
            // The pinch deepens over three rows from either end. With a = 6 and a drawn width of
            // 1, the left wall is 1 + 2 = 3 in row 1, 1 + 4 = 5 in row 2 and min(6, 7) = 6 in row
            // 3. In the bottom row z is 0, which gives 1, and the held width of 2 wins.
            const int z = std::min({i, kBottomRow - i, 3});
            const int left = std::max(held[i].left, std::min(a, drawn[i].left + z * a / 3));
            const int right = std::max(held[i].right, std::min(b, drawn[i].right + z * b / 3));
            if (i == 4 || i == 7) {
                // A nub of 1 or 2 cells on one side, and on the other side in the other row.
                const int nub = rows[i].left - left + rows[i].right - right;
                EXPECT_TRUE((rows[i].left == left) != (rows[i].right == right) && nub >= 1 && nub <= 2) << i;
                // Records which side carries the nub, 0 for left and 1 for right, under index 0
                // for row 4 and index 1 for row 7. The check after the loop needs the two to
                // differ.
                grown[i == 7] = rows[i].left != left ? 0 : 1;
                continue;
            }
            EXPECT_EQ(rows[i].left, left) << i;
            EXPECT_EQ(rows[i].right, right) << i;
        }
        EXPECT_NE(grown[0], grown[1]);
    }
}

TEST(ShaftLedges, LeaveGridAndStateAloneWithoutABlockToUse) {
    BlockGrid grid = open_shaft();
    u64 state = 1234;
    place_shaft_ledges(grid, kAir, kNoBlock, false, test::drawn_blocks(), state);
    EXPECT_EQ(grid, open_shaft());
    // With neither a ledge block nor block 3 allowed, no number is drawn, so whatever draws from
    // the same state later is not shifted.
    EXPECT_EQ(state, 1234u);

    // A shaft with no air has no place for a ledge, yet the attempts are still drawn: the grid
    // stays the same while the state moves on.
    BlockGrid walls(kShaftRows, kScreenColumns, kLedge);
    place_shaft_ledges(walls, kAir, kLedge, true, test::drawn_blocks(), state);
    EXPECT_EQ(walls, BlockGrid(kShaftRows, kScreenColumns, kLedge));
    EXPECT_NE(state, 1234u);
}

// A floor's run of open cells ends at the row's last column, even with an air block that also stands for "no block".
TEST(ShaftLedges, TheFirstAttemptPlacesWhatItsDrawsSay) {
    // Kind 0 is a free ledge and kind 1 a floor with a gap. The loop below looks for a state whose
    // first draw, taken modulo 3, picks the wanted kind.
    for (const auto& [kind, air] : {std::pair{0u, kAir}, {1u, kAir}, {1u, kNoBlock}}) {
        u64 state = 0;
        while (draw(state + kGoldenGamma, 1) % 3 != kind) ++state;
        // The attempt's draws are numbered from the state moved on by one step. Draw 1 chose the
        // kind, so the sizes and places start at draw 2.
        const u64 c = state + kGoldenGamma;
        std::vector<Cell> ledge, open;
        if (kind == 0) {
            const int width = static_cast<int>(draw(c, 2) & 1) + 2;
            const int height = static_cast<int>(draw(c, 3) & 1) + 1;
            // A ledge 2 or 3 wide lies within columns 2 to 13: at width 3, x is at most 9, so the
            // ledge ends at column 9 + 2 + 2 = 13. The row is limited the same way, keeping the
            // ledge within rows 14 to 21 at either height.
            const int x = static_cast<int>(draw(c, 4) % (13 - width));
            const int y = 14 + static_cast<int>(draw(c, 5) % (9 - height));
            for_each_cell({y, x + 2, height, width}, [&](int row, int column) { ledge.push_back({row, column}); });
            // The cells above the ledge's left end and beside both ends of its top row must still
            // be air, which shows that it was not drawn larger or shifted.
            open = {{y - 1, x + 2}, {y, x + 1}, {y, x + width + 2}};
        } else {
            const int row = 15 + static_cast<int>(draw(c, 2) % 7);
            // The gap is two columns wide and starts at column 1 to 13, so columns 0 and 15 always
            // belong to the floor.
            const int gap = 1 + static_cast<int>(draw(c, 3) % 13);
            for (int column = 0; column < kScreenColumns; ++column) {
                (column == gap || column == gap + 1 ? open : ledge).push_back({row, column});
            }
        }
        BlockGrid grid(kShaftRows, kScreenColumns, air);
        place_shaft_ledges(grid, air, kLedge, false, test::drawn_blocks(), state);
        for (const Cell cell : ledge)
            EXPECT_EQ(grid.get(cell), kLedge) << kind << " " << cell.row << "," << cell.column;
        for (const Cell cell : open) EXPECT_EQ(grid.get(cell), air) << kind << " " << cell.row << "," << cell.column;
    }
}

TEST(ShaftLedges, AreBlock3OnlyWithoutALedgeBlockAndMixedWithOne) {
    for (const int ledge : {kNoBlock, kLedge}) {
        std::set<int> written;
        // The blocks of all 20 seeds go into one set, since a single shaft need not contain both
        // kinds of ledge.
        for (u64 seed = 0; seed < 20; ++seed) {
            BlockGrid grid = open_shaft();
            u64 state = seed;
            place_shaft_ledges(grid, kAir, ledge, true, test::drawn_blocks(), state);
            for (const int block : grid.cells) written.insert(block);
        }
        const std::set<int> wanted =
            ledge < 0 ? std::set{kAir, block::kStarBox} : std::set{kAir, block::kStarBox, kLedge};
        EXPECT_EQ(written, wanted);
    }
}

TEST(ShaftRecord, PutsTwelveScreensInLevel1AndTheirListsAfterTheTable) {
    for (const bool keeps : {false, true}) {
        Bytes rom = test::working_image();
        const Bytes original = rom;
        ShaftRecord record{open_screens(0)};
        // Marks each screen with its number plus 1 in the top left cell, so that the order of the
        // screens can be read back from the packed bank.
        for (int screen = 0; screen < kStageScreens; ++screen) record.screens[screen].set(0, 0, screen + 1);
        record.lists.assign(kStageScreens, make_list());
        record.lists.back() = shaft_end_list();
        record.keeps_first_list = keeps;
        record.block_table = keeps ? -1 : 0x4321;
        StageInfo facts;
        write_shaft_record(rom, record, test::drawn_blocks(), facts);

        const auto word = [&](int n) { return word_at(rom, kLayoutBankOffset + 2 * n); };
        // Word n of the bank has the address 0x8000 + 2n. The two row pointers therefore lead to
        // words 5 and 8, and the three column pointers to words 11, 24 and 24.
        EXPECT_EQ((std::vector{word(0), word(1), word(2), word(3), word(4)}),
                  (std::vector<u16>{0x800A, 0x8010, 0x8016, 0x8030, 0x8030}));
        const auto screen_at = [&](int n) { return *unpack_screen(rom, kLayoutBankOffset + (word(n) & 0x3FFF)); };
        // Words 5 to 7 list screens 9, 10 and 11, words 8 to 10 list 0, 0 and 1, and the first
        // column's list from word 11 runs down screens 0 to 9. Screens 0, 1 and 9 appear in both
        // directions, so the same screen must be found from a row and from a column.
        const int order[] = {9, 10, 11, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (int n = 0; n < 16; ++n) EXPECT_EQ(screen_at(5 + n).get(0, 0), order[n] + 1) << n;
        EXPECT_EQ(word(11), 0x8060);
        for (int n = 24; n <= 36; ++n) EXPECT_EQ(word(n), 0x8050);

        const auto header = render::read_level_header(rom, 1);
        EXPECT_EQ(rom[header.offset], 0x88);
        EXPECT_EQ(header.row_table, 0x8000);
        EXPECT_EQ(header.column_table, 0x8004);
        EXPECT_EQ(header.block_table, keeps ? block_table_of(original, 1) : 0x4321);
        EXPECT_EQ(word_at(rom, 0xB505), 0xBEB6);

        // Eleven empty lists and the end list take 17 bytes; a kept list stays where it was.
        EXPECT_EQ(word_at(rom, 0xBEB6),
                  keeps ? word_at(original, render::banked_offset(2, word_at(original, 0xB505))) : 0xBECE);
        // The twelve pointers take 24 bytes, so the lists begin at 0xBEB6 + 24 = 0xBECE. An empty
        // list is 1 byte and the end list 6, which makes 11 + 6 = 17, or 10 + 6 = 16 when the
        // first list is kept elsewhere. Adding 6 to the last pointer gives the end of the data.
        EXPECT_EQ(word_at(rom, 0xBEB6 + 2 * 11) + 6, keeps ? 0xBECE + 16 : 0xBECE + 17);
        EXPECT_EQ(level_list(rom, 1, 11), shaft_end_list());
        EXPECT_EQ(facts.level_slot, 1);
        EXPECT_EQ(facts.screens, 12);
        EXPECT_EQ(facts.features, 10);
    }
}

TEST(ShaftCreatures, GrowInNumberWithTheStageUpToTheCap) {
    CreaturePools pools;
    // The parameter of 3 serves as a mark: every creature placed must carry it over from its pool
    // entry.
    pools.fliers = {make_entry(kind::kBird, 0, 0, 3)};
    // At stage 30 a screen wants 6 to 12, but the cap lets one reach 6 and two neighbours 10.
    for (const auto& [stage, fewest, most] : {std::tuple{1, 1, 2}, {30, 4, 6}}) {
        for (const ShaftLook look : {ShaftLook::Own, ShaftLook::Other}) {
            u64 state = 99;
            StageInfo facts;
            const auto lists =
                place_shaft_creatures(look, open_screens(), pools, test::drawn_blocks(), kAir, stage, state, facts);
            for (int screen = 1; screen <= 8; ++screen) {
                const Entries entries = screen_entries(lists[screen]);
                EXPECT_GE(std::ssize(entries), fewest) << stage;
                EXPECT_LE(std::ssize(entries), most) << stage;
                // The last pair is screens 8 and 9, and screen 9 must be empty, so there the limit
                // rests on screen 8 alone.
                EXPECT_LE(entries.size() + screen_entries(lists[screen + 1]).size(), 10u);
                for (const ObjectEntry& entry : entries) EXPECT_EQ(entry.parameter, 3);
            }
            for (const int screen : {0, 9, 10}) EXPECT_EQ(lists[screen], make_list());
            EXPECT_EQ(lists[11], shaft_end_list());
        }
    }
}

TEST(ShaftCreatures, StormsKeepApartAndOnlyComeWhenAskedFor) {
    CreaturePools pools;
    // The storm is put straight into the pool here, because look_pools leaves storms out unless
    // the switch is set. The spacing is thus tested whichever way that rule goes.
    pools.fliers = {make_entry(0x40, 0, 0, 0)};
    Level look;
    look.level = 8;
    look.blocks = BlockGrid(kRows, kScreenColumns, kAir);
    look.column_objects.assign(kScreenColumns, {});
    look.column_objects[4] = {make_entry(0x40, 48, 64, 0), make_entry(kind::kBird, 48, 64, 0)};
    for (const bool asked : {false, true}) {
        // The optional is made anew on each turn of the loop, so the switch is set only for the
        // turn that asks for it.
        std::optional<base::SwitchOverride> old;
        if (asked) old.emplace("VO_STORM_SHAFT_OLD");
        EXPECT_EQ(look_pools(look, kAir).fliers.size(), asked ? 2u : 1u);
    }
    u64 state = 5;
    StageInfo facts;
    const auto lists =
        place_shaft_creatures(ShaftLook::Other, open_screens(), pools, test::drawn_blocks(), kAir, 20, state, facts);
    std::vector<Pixel> storms;
    for (int screen = 1; screen <= 8; ++screen) {
        for (const ObjectEntry& entry : screen_entries(lists[screen]))
            storms.push_back({entry.x, 192 * screen + entry.y});
    }
    // Keeps the comparison of pairs below from passing merely because there were too few storms.
    EXPECT_GE(storms.size(), 4u);
    for (std::size_t i = 0; i < storms.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_TRUE(std::abs(storms[i].x - storms[j].x) > 119 || std::abs(storms[i].y - storms[j].y) > 191);
        }
    }
}

TEST(ShaftCreatures, AWalkerStandsAtItsGapWithRoomAboveIt) {
    // Ground in row 6, and a decoration, which is not air, in row `clutter`. A gap of 40 needs rows 3 to 5 open; a
    // hopper needs four rows, or two under VO_INSIDE_OLD.
    struct Case {
        // `gap` is the distance in pixels from the creature's y down to the top of the ground.
        // `clutter` is the row filled with decoration.
        int kind, gap, clutter;
        bool inside_old, placed;
    };
    // The clutter rows sit on either side of each limit. A gap of 40 puts the walker at y 56, in
    // row 3, so clutter passes in row 2 and blocks in row 3. The hopper needs rows 2 to 5, so row
    // 2 blocks it and row 1 does not; under the switch it needs only rows 4 and 5, and row 3
    // passes.
    const Case cases[] = {{kind::kWalker, 40, 2, false, true},  {kind::kWalker, 40, 3, false, false},
                          {kind::kWalker, 40, 5, false, false}, {0x2F, 16, 2, false, false},
                          {0x2F, 16, 1, false, true},           {0x2F, 16, 3, true, true}};
    for (const Case& each : cases) {
        std::optional<base::SwitchOverride> inside_old;
        if (each.inside_old) inside_old.emplace("VO_INSIDE_OLD");
        auto screens = open_screens();
        for (BlockGrid& screen : screens) {
            screen.fill({6, 0, 1, kScreenColumns}, kLedge);
            screen.fill({each.clutter, 0, 1, kScreenColumns}, 'd');
        }
        CreaturePools pools;
        pools.walkers = {make_entry(each.kind, 0, 0, 0)};
        pools.gap[each.kind] = each.gap;
        u64 state = 7;
        StageInfo facts;
        const auto lists =
            place_shaft_creatures(ShaftLook::Other, screens, pools, test::drawn_blocks(), kAir, 6, state, facts);
        int count = 0;
        for (int screen = 1; screen <= 8; ++screen) {
            for (const ObjectEntry& entry : screen_entries(lists[screen])) {
                // Row 6 begins at y 96, so a walker with a gap of 40 stands at 56 and a hopper
                // with a gap of 16 at 80.
                EXPECT_EQ(entry.y, 96 - each.gap);
                ++count;
            }
        }
        // The pools hold no fliers, so a count of 0 means that the walker itself was refused on
        // every screen.
        EXPECT_EQ(count > 0, each.placed) << each.kind << " " << each.clutter;
        EXPECT_EQ(facts.floating.count, 0);
    }
}

TEST(ShaftCreatures, PoolsSortKindsByHowTheyStandInTheirLevel) {
    Level look;
    look.level = 6;
    look.blocks = BlockGrid(kRows, kScreenColumns, kAir);
    look.blocks.fill({10, 0, 2, 8}, kLedge);  // ground under the left half only
    look.blocks.set(9, 12, 'd');
    look.table = test::drawn_blocks();
    look.column_objects.assign(kScreenColumns, {});
    // The same kind with two parameters counts as two entries. With the leaper they make the three
    // walkers expected below, although the set of kinds has only two members.
    look.column_objects[2] = {make_entry(kind::kWalker, 144, 32, 0), make_entry(kind::kWalker, 144, 32, 1)};
    look.column_objects[10] = {make_entry(kind::kBird, 64, 160, 0), make_entry(kind::kGiant, 40, 160, 0)};
    // Both stand in column 12, where there is no ground but a decoration in row 9, whose top is at
    // y 144. The leaper's gap is therefore 144 - 136 = 8.
    look.column_objects[12] = {make_entry(kind::kLeaper, 136, 192, 0), make_entry(kind::kRiceBall, 128, 192, 0)};
    const CreaturePools pools = look_pools(look, kAir);
    std::set<int> fliers, walkers;
    for (const ObjectEntry& entry : pools.fliers) fliers.insert(entry.kind);
    for (const ObjectEntry& entry : pools.walkers) walkers.insert(entry.kind);
    EXPECT_EQ(fliers, std::set{int{kind::kBird}});
    EXPECT_EQ(walkers, (std::set{int{kind::kLeaper}, int{kind::kWalker}}));  // the giant is a boss
    // The ground begins at row 10, y 160, and the walker's y is 144.
    EXPECT_EQ(pools.gap[kind::kWalker], 16);
    EXPECT_EQ(pools.gap[kind::kLeaper], 8);  // to the decoration, since there is no ground
    EXPECT_EQ(std::ssize(pools.walkers), 3);

    const base::SwitchOverride ends_old{"VO_SHAFT_ENDS_OLD"};
    EXPECT_EQ(look_pools(look, kAir).walkers.size(), 4u);  // the rice ball too, but still no boss
}

TEST(ShaftCreatures, PoolsTakeBossesAndKind63OnlyUnderTheirEarlierRules) {
    Level look;
    look.level = 6;
    look.blocks = BlockGrid(kRows, kScreenColumns, kAir);
    look.blocks.fill({10, 0, 2, kScreenColumns}, kLedge);
    look.table = test::drawn_blocks();
    look.column_objects.assign(kScreenColumns, {});
    // Replaces the objects of column 4 on each call, so nothing offered earlier remains. Fliers
    // and walkers are joined because the rule is about which kinds get in, not about how they are
    // sorted.
    const auto pool_kinds = [&](const Entries& offered) {
        look.column_objects[4] = offered;
        const CreaturePools pools = look_pools(look, kAir);
        std::set<int> kinds;
        for (const Entries* pool : {&pools.fliers, &pools.walkers}) {
            for (const ObjectEntry& entry : *pool) kinds.insert(entry.kind);
        }
        return kinds;
    };
    test::expect_pool_rules("the shaft's", test::KeptOut::Uncopied, pool_kinds);
    // The older test keeps out only the bosses.
    const base::SwitchOverride ends_old{"VO_SHAFT_ENDS_OLD"};
    // The override above stays set until the test ends, so the check of the present rule has to
    // come before it.
    test::expect_pool_rules("the shaft's, by the older test", test::KeptOut::Bosses, pool_kinds);
}

TEST(ShaftMouth, LeadsDownOnlyWhenAStandingPlaceOfTheFirstScreenGetsThere) {
    // No standing place in column 2: the first screen's floor is the start, and a sealed floor under it stops him.
    for (const bool sealed : {true, false}) {
        BlockGrid shaft = open_shaft();
        shaft.fill({0, 0, kShaftRows, 1}, kLedge);
        shaft.fill({0, 15, kShaftRows, 1}, kLedge);
        // Leaves columns 1 and 2 of the bottom row open as the mouth; the sealed case closes them.
        shaft.fill({kBottomRow, 3, 1, 13}, kLedge);
        if (sealed) shaft.fill({kBottomRow, 0, 1, 3}, kLedge);
        shaft.fill({kRunOutFloorRow, 0, 2, kScreenColumns}, kLedge);
        EXPECT_EQ(mouth_leads_down(shaft, test::drawn_blocks()), !sealed);
    }
    // Column 2 is open down to a closed floor below the first screen: the run-out's own floor, the lowest standing
    // place of all, must not stand in for the start and find itself reached.
    BlockGrid shaft = open_shaft();
    shaft.fill({0, 0, kShaftRows, 1}, kLedge);
    shaft.fill({0, 15, kShaftRows, 1}, kLedge);
    shaft.fill({kBottomRow, 0, 2, kScreenColumns}, kLedge);
    // Opens one cell of a floor two rows thick, so the hole in column 2 goes down a single row and
    // ends on solid ground.
    shaft.set(kBottomRow, 2, kAir);
    shaft.fill({kRunOutFloorRow, 0, 2, kScreenColumns}, kLedge);
    EXPECT_FALSE(mouth_leads_down(shaft, test::drawn_blocks()));
}

TEST(VerticalStages, WearTheirLookAndAreWonOnTheCartridge) {
    const Bytes original = test::working_image();
    for (const int look : kLooks) {
        SCOPED_TRACE(look);
        const test::Built built = build_shaft_stage(std::to_string(look).c_str());
        ASSERT_TRUE(built.ok) << built.error;
        EXPECT_EQ(built.info.level_slot, 1);
        EXPECT_EQ(built.info.screens, 12);
        EXPECT_PRED_FORMAT2(testing::IsSubstring,
                            look == 1 ? "level 1 tiles, down a shaft of 10 screens"
                                      : "level " + std::to_string(look) + "'s look down Mt Halveth's shaft, 10 screens",
                            built.info.description);
        // The first word of each table is level 1's, and it must now hold what the original has
        // for the level whose look is worn.
        for (const int table : kLookTables) {
            EXPECT_EQ(word_at(built.rom, table), word_at(original, level_word(table, look))) << std::hex << table;
        }
        EXPECT_EQ(block_table_of(built.rom, 1), block_table_of(original, look));
        const StageCheck check = verify_stage(built.rom, built.info);
        EXPECT_EQ(check.kind_name, "shaft");
        EXPECT_TRUE(check.ok) << check.problems;

        const auto machine = test::playing_level(1, built.rom);
        // Plays the look's own level from the unchanged cartridge, as the model for the colours
        // and patterns that the built stage must show.
        const auto own = test::playing_level(look);
        ASSERT_TRUE(machine && own);
        EXPECT_TRUE(std::equal(machine->vdp.cram.begin(), machine->vdp.cram.begin() + 16, own->vdp.cram.begin()));
        const BlockTable table = read_block_table(built.rom, block_table_of(built.rom, 1));
        // 0x8016 is the list of the first column, and index 1 in it is the second screen down the
        // shaft.
        const auto second_screen = unpack_listed_screen(built.rom, render::read_level_header(built.rom, 1), 0x8016, 1);
        ASSERT_TRUE(second_screen);
        for (const int block : second_screen->cells) {
            for (const u16 word : table.tile_words[block]) {
                // A pattern is 32 bytes, so its number times 32 is its place in video memory.
                // Comparing the bytes there, and not just the numbers, shows that the right tiles
                // were loaded.
                const int at = (word & kPatternBits) * 32;
                EXPECT_TRUE(std::equal(machine->vdp.vram.begin() + at, machine->vdp.vram.begin() + at + 32,
                                       own->vdp.vram.begin() + at))
                    << "block " << block;
            }
        }

        const auto route = test::find_route(*machine);
        ASSERT_TRUE(route);
        int deepest = 0;
        bool rice_ball = false;
        for (const u8 pads : *route) {
            test::hold(*machine, pads);
            // The ten screens of the shaft are rows 0 to 9, so a deepest row of 9 means that the
            // route went the whole way down.
            deepest = std::max<int>(deepest, machine->ram_at(ram::kScreenRow));
            const auto goal = [&](int offset) { return machine->ram_at(ram::kGoalSlot + offset); };
            // The rice ball has to be seen at its place while the screen column is 2, the last of
            // the three screens that the bottom row lists.
            rice_ball = rice_ball || (goal(ram::entity::kKind) == kind::kRiceBall && goal(ram::entity::kX) == 160 &&
                                      goal(ram::entity::kY) == 128 && machine->ram_at(ram::kScreenColumn) == 2);
        }
        EXPECT_EQ(deepest, 9);
        EXPECT_TRUE(rice_ball);
        EXPECT_EQ(ram::mode_of(machine->ram_at(ram::kGameState)), ram::Mode::LevelWon);
    }
}

TEST(VerticalStages, TakeTheScheduleLookUnlessTheSwitchNamesOne) {
    const int scheduled = vertical_look(kSeed, kShaftStage);
    // With a scheduled look of 1 the description would read "level 1 tiles", and the values that
    // should be ignored could not be told from "1".
    ASSERT_GT(scheduled, 1);
    const std::string own = "level " + std::to_string(scheduled) + "'s look";
    for (const auto& [value, wanted] : {std::pair{"0", own},
                                        {"-3", own},
                                        {"x", own},
                                        {"1", std::string{"level 1 tiles"}},
                                        {"8", std::string{"level 8's look"}}}) {
        const test::Built built = build_shaft_stage(value);
        ASSERT_TRUE(built.ok) << built.error;
        // rfind from position 0 can match only at the start, so this checks how the description
        // begins.
        EXPECT_EQ(built.info.description.rfind(wanted, 0), 0u) << value;
    }
}

TEST(VerticalStages, BuildWithTheOldWallsToo) {
    for (const char* look : {"1", "7"}) {
        // Has to be built before the override below, which then holds until the end of the loop's
        // turn.
        const test::Built shaped = build_shaft_stage(look);
        const base::SwitchOverride old{"VO_SHAFT_OLD"};
        const test::Built old_walls = build_shaft_stage(look);
        ASSERT_TRUE(old_walls.ok) << old_walls.error;
        // Shows that the switch really changes the walls; otherwise the check after it would only
        // verify the same stage again.
        EXPECT_FALSE(old_walls.rom == shaped.rom);
        EXPECT_TRUE(verify_stage(old_walls.rom, old_walls.info).ok);
    }
}

TEST(VerticalStages, AreTheSameOnATaskAndChangeOnlyTheirOwnPlaces) {
    const Bytes original = test::working_image();
    for (const int look : kLooks) {
        const base::SwitchOverride chosen{"VO_SHAFT_LOOK", std::to_string(look)};
        // The task reads the switch from another thread, so the override must outlive it. It does
        // even if a check returns early: `task` is destroyed before `chosen`, and the destructor
        // of a future from std::async waits for the task.
        auto task = std::async(std::launch::async, make_stage, original, kSeed, kShaftStage, 9);
        const test::Built in_place = test::build_run_stage(kSeed, kShaftStage);
        const auto made = task.get();
        ASSERT_TRUE(made->ok) << made->error;
        EXPECT_TRUE(made->rom == in_place.rom);

        Bytes rom = made->rom;
        const int header = render::read_level_header(original, 1).offset;
        std::vector<ByteRange> own{{0x20000, 0x24000}, {0xBEB6, 0xC000}, {header, header + 12},
                                   {0xB505, 0xB507},   {0xDC5, 0xDC6},   {0xE30, 0xE31}};
        for (const int table : kLookTables) own.push_back({table, table + 2});
        // Puts the original bytes back over every range that the stage may change. A difference
        // left after that was written somewhere else, so a new place the builder writes to has to
        // be added to the list.
        for (const auto [start, end] : own) put_bytes(rom, start, base::slice(original, start, end - start));
        EXPECT_TRUE(rom == original) << look;
    }
}

TEST(VerticalStages, ALookWithoutAirOrGroundFallsBackToLevel1s) {
    const int look = 7;
    ASSERT_NE(block_table_of(test::working_image(), look), block_table_of(test::working_image(), 1));
    const Level source = [&] {
        Level level;
        std::string error;
        unpack_level(test::working_image(), look, level, error);
        return level;
    }();
    // Takes the blocks from those the level itself uses, one solid and one open, so the refilled
    // rows stay valid for its own table. The result of the search is used unchecked, so the level
    // must have both.
    const int solid = *std::ranges::find_if(source.blocks.cells, [&](int b) { return source.table.solid(b); });
    const int open = *std::ranges::find_if(source.blocks.cells, [&](int b) { return !source.table.solid(b); });
    for (const bool solid_air : {true, false}) {
        Bytes image = test::working_image();
        if (solid_air)
            refill_rows(image, look, spanning(3, 8, 0, 15), solid);  // no air where air is looked for
        else
            refill_rows(image, look, spanning(kBottomRow, kBottomRow, 0, 15), open);  // nothing stands on a floor
        Bytes rom = image;
        std::string error;
        // Calls the builder for a single look directly, where the failure shows. Through the whole
        // build further down, the same image succeeds because level 1's look takes over.
        EXPECT_FALSE(build_shaft(rom, kSeed, kShaftStage, look, nullptr, &error));
        EXPECT_EQ(error,
                  solid_air ? "level 7's look has no open air" : "level 7's look has no ground to build walls of");
        // A look that fails must leave the image byte for byte as it was, so that the next attempt
        // starts from clean data.
        EXPECT_TRUE(rom == image);

        const test::Built built = build_shaft_stage("7", image);
        ASSERT_TRUE(built.ok) << built.error;
        EXPECT_EQ(built.info.description.rfind("level 1 tiles", 0), 0u);
    }
    {
        // The trace shows the other look's failure as the caller's error text, which is empty when none is asked for.
        Bytes airless = test::working_image();
        refill_rows(airless, look, spanning(3, 8, 0, 15), solid);
        const base::SwitchOverride chosen{"VO_SHAFT_LOOK", "7"};
        const base::SwitchOverride trace{"VO_VERT_DEBUG"};
        for (const bool asked : {true, false}) {
            Bytes rom = airless;
            std::string error;
            // Capturing starts anew on each turn, and GetCapturedStderr below ends it, so each
            // line is matched against the trace of its own build.
            testing::internal::CaptureStderr();
            build_vertical_stage(rom, kSeed, kShaftStage, nullptr, asked ? &error : nullptr);
            const std::string line = base::format("vertical: the other look failed (%s): Mt Halveth's\n",
                                                  asked ? "level 7's look has no open air" : "");
            EXPECT_PRED_FORMAT2(testing::IsSubstring, line, testing::internal::GetCapturedStderr());
        }
    }
    Bytes image = test::working_image();
    // Level 1 is what other looks fall back to. When it has no air itself nothing is left to try,
    // and the build must fail with its own message.
    make_blocks_solid(image, 1);
    const test::Built built = build_shaft_stage("1", image);
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.error, "Mt Halveth's shaft has no open air");
}

TEST(VerticalStages, GarbledImagesBuildOrSayWhyNot) {
    constexpr ByteRange kLevelData[] = {{0x66D4, 0x67C4}, {0xB503, 0xC000}, {0x14000, 0x18000}, {0x18000, 0x20000}};
    // One generator runs through all the seeds, so the damage done at one seed depends on the
    // draws before it, and a failing seed does not repeat when run alone.
    Rng rng;
    for (u32 seed = 0; seed < 120; ++seed) {
        Bytes image = test::working_image();
        const ByteRange range = kLevelData[seed % std::size(kLevelData)];
        // Damages from about a quarter of the range down to a 512th. The count includes 0, so at
        // least one byte is written: a range of 240 bytes gets 61 writes at the most and 1 at the
        // least, and some may fall on the same place.
        for (int count = range.size() / (4 << rng.below(8)); count >= 0; --count) {
            image[range.start + rng.below(range.size())] = static_cast<u8>(rng.draw());
        }
        const test::Built built = build_shaft_stage(std::to_string(kLooks[seed % std::size(kLooks)]).c_str(), image);
        EXPECT_TRUE(built.ok || !built.error.empty()) << seed;
        // The verdict is not looked at, since a garbled image may build into a stage that fails
        // its checks. The call only has to come back.
        if (built.ok) verify_stage(built.rom, built.info);
    }
}

TEST(VerticalStages, ASweepOfSeedsBuildsAndVerifiesInEveryLook) {
    std::set<int> looks;
    for (u32 seed = 0; seed < 100; ++seed) {
        // Finds the seed's first vertical stage. The search has no upper limit, so it relies on
        // every seed having one.
        int stage = 1;
        while (!is_vertical_stage(seed, stage)) ++stage;
        const test::Built built = test::build_run_stage(seed, stage);
        ASSERT_TRUE(built.ok) << seed << " " << built.error;
        EXPECT_EQ(built.info.level_slot, 1);
        const StageCheck check = verify_stage(built.rom, built.info);
        EXPECT_TRUE(check.ok) << "seed " << seed << " stage " << stage << ": " << check.problems;
        looks.insert(vertical_look(seed, stage));
    }
    // Equality works both ways: each look in the list must have come up within the 100 seeds, and
    // no other look may.
    EXPECT_EQ(looks, std::set(std::begin(kLooks), std::end(kLooks)));
}
