// The stage builder's passes, each on a few columns drawn by hand.
#include "randomizer/stage/passes.h"

#include <gtest/gtest.h>

#include <set>

#include "fixtures.h"
#include "pool_rules.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/unpack.h"
#include "randomizer/schedule.h"
#include "randomizer/stage/creature_pool.h"
#include "randomizer/stage/laying.h"
#include "randomizer/stage/list_placing.h"
#include "randomizer/stage/scenery.h"

using namespace stagegen;
using test::draw;

namespace {

/// Level ground two rows deep, with `rows` drawn over its bottom from `column` on.
BlockGrid land(int screens, int column = 0, const std::vector<std::string_view>& rows = {"W", "W"}) {
    // The grid has twelve rows, counted from 0 at the top, and sixteen columns a screen.
    // Rectangles are given as row, column, rows, columns, so the ground below fills rows 10 and 11
    // over the full width.
    BlockGrid grid(kRows, screens * kScreenColumns, '.');
    grid.fill({10, 0, 2, grid.columns}, 'W');
    // A drawing comes back at full height with its rows at the bottom and air above them. The
    // paste therefore replaces whole columns, ground included: a drawn '.' in the last two rows
    // opens a hole, while the default two rows of 'W' change nothing.
    const BlockGrid drawing = draw(rows);
    grid.paste(drawing, drawing.whole(), {0, column});
    return grid;
}

/// A run's land stage whose base level and cells are both `cells`.
Draft draft_of(const BlockGrid& cells) {
    Draft draft;
    // Only the plan's base level is set here. A test that depends on the level's own number sets
    // base.level itself.
    draft.plan.base_level = 2;
    draft.screens = draft.base.screens = cells.columns / kScreenColumns;
    // Cells, plan and base blocks start out equal. A test sets up a disagreement by changing one
    // of them afterwards, as when ground is put in the plan but not in the cells.
    draft.cells = draft.planned = draft.base.blocks = cells;
    draft.ground = draft.top_marks = draft.laid_marks = Mask(kRows, cells.columns);
    draft.base.table = test::drawn_blocks();
    draft.base.column_objects.resize(cells.columns);
    draft.lists = draft.base.screen_lists = std::vector(draft.screens, make_list());
    std::string error;
    // The analysis is made once, from the base level as it is now. Blocks changed later in
    // draft.base are not seen by it, so a test must draw its gaps, lava and clusters into the grid
    // that it passes in.
    EXPECT_TRUE(analyse_level(draft.base, {}, draft.analysis, error)) << error;
    draft.end_column = cells.columns - kScreenColumns;
    // The profile is sized but not filled. Tests of passes that read floors must give each column
    // its floor first, usually row 10, the top of the level ground.
    draft.profile.resize(cells.columns);
    draft.kept.resize(draft.screens);
    draft.hero_start = {16, 136};
    return draft;
}

/// The kinds that each of the builder's pools takes of those offered.
std::set<int> stage_pool_kinds(const Entries& offered) {
    Draft draft = draft_of(land(4));
    // Column 20 lies on the second screen, over plain ground, so nothing in the terrain there
    // speaks against an offered entry.
    draft.base.column_objects[20] = offered;
    std::set<int> kinds;
    for (const PoolCandidate& candidate : gather_pool(draft, {})) kinds.insert(candidate.entry.kind);
    return kinds;
}

std::set<int> set_piece_kinds(const Entries& offered) {
    // The block at column 20 gives the analysis a stretch to cut, the first covering columns 17 to
    // 20. The entries offered at column 19 fall inside it and travel with it.
    Draft draft = draft_of(land(4, 20, {"%", "W", "W"}));
    draft.base.column_objects[19] = offered;
    Cursor cursor{draft, 32, 8};
    EXPECT_TRUE(place_cut_stretch(cursor, true));
    std::set<int> kinds;
    // The stretch is laid from column 32, and 32 / 16 = 2, so whatever came along is found in the
    // list of screen 2.
    for (const ObjectEntry& entry : draft.kept[2]) kinds.insert(entry.kind);
    return kinds;
}

std::set<int> hanging_piece_kinds(const Entries& offered) {
    BlockGrid wood = land(4);
    // The canopy is two rows deep and repeats 'a', 'b', 'c' every three columns. The 't' trunk
    // under it fills rows 2 to 9 at column 30, down to the ground, and the offered entries belong
    // to that column.
    for (int column = 0; column < wood.columns; ++column) wood.fill({0, column, 2, 1}, 'a' + column % 3);
    wood.fill({2, 30, 8, 1}, 't');
    Draft draft = draft_of(wood);
    draft.base.level = 8;
    draft.base.column_objects[30] = offered;
    // The stage is put back to bare land, so canopy and trunks can come only from the base level.
    // The cells must be replaced after draft_of, which copies the wood into both.
    draft.cells = land(4);
    hang_ceiling(draft);
    std::set<int> kinds;
    // An entry's kind is one byte, so 256 flags cover every kind there can be.
    for (int kind = 0; kind < 256; ++kind) {
        if (draft.hanging_kinds[kind]) kinds.insert(kind);
    }
    return kinds;
}

/// The castle takes its pool from its own level's lists, so the offered kinds replace those of their first entries.
std::set<int> castle_pool_kinds(const Entries& offered) {
    Bytes image = test::working_image();
    // One index runs through all the offered kinds while the loops walk the castle's lists, so an
    // offer longer than one list carries on in the next.
    std::size_t next = 0;
    for (int list = 0; list < object_table_length(image, kCastleSlot) && next < offered.size(); ++list) {
        const ObjectList entries = level_list(image, kCastleSlot, list);
        // The entries follow the count byte directly and take four bytes each, with the kind
        // first. Hence the + 1 past the count and the step of 4. Only kind bytes are overwritten,
        // which leaves the list lengths and offsets valid for the lists still to be read.
        int kind_at =
            render::object_list_offset(image, object_table(image, kCastleSlot), list) + list_count_pos(entries) + 1;
        for (std::size_t each = 0; each < screen_entries(entries).size() && next < offered.size(); ++each) {
            image[kind_at] = offered[next++].kind;
            kind_at += 4;
        }
    }
    EXPECT_EQ(next, offered.size()) << "the castle has too few entries";
    CastleSource source;
    std::string error;
    EXPECT_TRUE(read_castle(image, kCastleSlot, castle_switches(), source, error)) << error;
    std::set<int> kinds;
    for (const PoolEntry& entry : source.pool) {
        // The entries that were not overwritten still bring the castle's own kinds into the pool.
        // They are filtered out, so that the result speaks only of what was offered.
        if (std::ranges::count(offered, entry.kind, &ObjectEntry::kind) != 0) kinds.insert(entry.kind);
    }
    return kinds;
}

}  // namespace

TEST(Analysis, FindsFloorsGapsStretchesAndClusters) {
    // Nine drawn rows fill rows 3 to 11, from column 20 to 31. The plant 't' stands at row 9 on
    // column 20, the 'c' cloud covers columns 20 and 21, the 'd' cloud column 27, and the lava
    // lies in row 11 under columns 23 to 25.
    const Draft draft = draft_of(land(4, 20,
                                      {
                                          "cc.....d....",
                                          "cc.....d....",
                                          "cc.....d....",
                                          ".......d....",
                                          "............",
                                          "............",
                                          "t...........",
                                          "WWW...WWWWWW",
                                          "WWW^^^WWWWWW",
                                      }));
    const Analysis& analysis = draft.analysis;
    EXPECT_EQ(analysis.backdrop, '.');
    EXPECT_EQ(analysis.usual_floor, 10);
    EXPECT_EQ(analysis.ground_blocks, std::vector<int>{'W'});
    EXPECT_TRUE(analysis.flat);
    ASSERT_EQ(analysis.gaps.size(), 1u);
    // The three open cells of row 10 start at column 20 + 3 = 23. The floor is that of the ground
    // beside the gap, not the lava one row below.
    EXPECT_EQ(std::tuple(analysis.gaps[0].column, analysis.gaps[0].width, analysis.gaps[0].floor),
              std::tuple(23, 3, 10));
    EXPECT_EQ(analysis.resting_clusters, std::vector{BlockGrid(1, 1, 't')});
    // Only the 'c' block, three rows by two columns, is expected as a loose cluster. The 'd'
    // column, four rows tall, is not listed, though a stretch may start at it.
    EXPECT_EQ(analysis.loose_clusters, std::vector{BlockGrid(3, 2, 'c')});
    EXPECT_EQ(analysis.shop_screen, -1);
    EXPECT_EQ(analysis.hazard_floor_blocks, std::vector<int>{'^'});
    EXPECT_EQ(analysis.hazard_floor_row, 11);

    // Those over the plant and the tall cloud; none that is bare or spans the lava.
    std::vector<int> starts;
    for (const CutStretch& stretch : analysis.stretches) starts.push_back(stretch.column);
    EXPECT_EQ(starts, (std::vector{17, 18, 27}));
}

TEST(Analysis, GroundThatDoesNotReachTheBottomRowIsNoGround) {
    Level level;
    level.level = 2;
    level.blocks = BlockGrid(kRows, 3 * kScreenColumns, '.');
    // The ground fills rows 9 and 10 and leaves the bottom row, 11, as air. That single open row
    // is enough for the analysis to fail, and the error names the number set in level.level.
    level.blocks.fill({9, 0, 2, level.blocks.columns}, 'W');
    level.table = test::drawn_blocks();
    Analysis analysis;
    std::string error;
    EXPECT_FALSE(analyse_level(level, {}, analysis, error));
    EXPECT_EQ(error, "level 2 has no ground joined to its floor");
}

TEST(Laying, ACutStretchMeetsTheFloorAndBringsItsCreatures) {
    Draft draft = draft_of(land(4, 20, {"%", "W", "W"}));
    // An entry holds kind, y, x and a last byte. Column 19 is the fourth of its screen, so x runs
    // from 48 to 63 there, and 0x35 = 53 lies five pixels into it.
    draft.base.column_objects[19] = {{0x54, 144, 0x35, 7}, {0x44, 144, 0x30, 0}};
    Cursor cursor{draft, 32, 8};
    ASSERT_TRUE(place_cut_stretch(cursor, true));  // the first, columns 17 to 20, raised by two rows
    // The stretch's floor goes from row 10 to the cursor's row 8. Its two rows of ground would end
    // at row 9, so rows 10 and 11 have to be filled below them, or the piece would float.
    EXPECT_EQ(draft.cells.part({0, 32, kRows, 4}), draw({"...%", "WWWW", "WWWW", "WWWW", "WWWW"}));
    // Two rows up is 32 pixels, so y goes from 144 to 112. Column 19 is two past the start at 17
    // and lands on column 34, the third of screen 2, so x goes from 0x35 to 0x25. The last byte is
    // kept, and the 0x44 entry does not come along.
    EXPECT_EQ(draft.kept[2], (Entries{{0x54, 112, 0x25, 7}}));
    // The cursor moves on by seven columns: the four of the stretch, 32 to 35, and three more
    // after it. A refused stretch must leave the cursor where it was, as the second call shows.
    EXPECT_EQ(cursor.column, 39);
    EXPECT_FALSE(place_cut_stretch(cursor, true)) << "the others overlap the one that was used";
    EXPECT_EQ(cursor.column, 39);
}

TEST(Laying, GroundStopsAtTheEndColumnAndAGapLandsOnThreeColumns) {
    Draft draft = draft_of(land(4));
    Cursor ground{draft, 46, 9};
    // Five columns from 46 would reach column 50, but the end screen starts at 64 - 16 = 48. Only
    // 46 and 47 are laid, and column 48 keeps a profile without a floor.
    lay_ground(ground, 5, false);
    EXPECT_EQ(ground.column, 48);
    EXPECT_EQ(std::tuple(draft.profile[46].floor, draft.profile[46].joined, draft.profile[47].joined),
              std::tuple(9, false, true));
    EXPECT_EQ(draft.profile[48].floor, kNoFloor);

    Cursor gap{draft, 20, 8};
    // The gap takes columns 20 to 26 and the landing 27 to 29, which leaves the cursor at 30. The
    // three-column island is centred over the gap: (7 - 3) / 2 = 2, hence column 22.
    lay_gap(gap, 7, true);
    EXPECT_EQ(gap.column, 30);
    ASSERT_EQ(draft.floaters.size(), 1u);
    EXPECT_EQ(
        std::tuple(draft.floaters[0].column, draft.floaters[0].width, draft.floaters[0].row, draft.floaters[0].depth),
        std::tuple(22, 3, 8, 3));
    ASSERT_EQ(draft.gaps.size(), 1u);
    EXPECT_EQ(std::tuple(draft.gaps[0].column, draft.gaps[0].width, draft.gaps[0].floor), std::tuple(20, 7, 8));
    for (int x = 20; x < 30; ++x) {
        EXPECT_EQ(std::tuple(draft.profile[x].floor, draft.profile[x].pit),
                  x < 27 ? std::tuple(kNoFloor, true) : std::tuple(8, false))
            << x;
    }
}

TEST(Features, AColumnWithBlocksOverThePlannedAirRestsAsLongAsOneBuiltOn) {
    // A water stage of plain ground: there is nothing to build with, so the walk only rolls and rests. Columns 30 to
    // 41 have a canopy block that the profile did not plan, as a copied ceiling does.
    Draft draft = draft_of(land(4));
    draft.plan.water_level = 3;
    draft.rng = Rng{0x5EED};
    std::ranges::fill(draft.profile, Column{.floor = 10});
    // The plan is taken before the canopy goes in. Were the two lines swapped, the canopy would
    // count as planned, and the longer rests that this test is about would not occur.
    draft.planned = draft.cells;
    draft.cells.fill({0, 30, 1, 12}, 'W');
    const BlockGrid before = draft.cells;

    // Each column that the walk stops at takes a roll and then a rest: 2 to 5 columns where something stands in the
    // planned air, else 1 or 2.
    Rng expected = draft.rng;
    // The walk covers columns 18 to 41, since the end column is 48 and it stops six short of it.
    // Each pass of the loop that falls inside a rest is skipped without a draw.
    for (int x = 18, rested_until = 0; x < draft.end_column - 6; ++x) {
        if (x < rested_until) continue;
        expected.draw();
        const bool canopy = base::within(x, 30, 41);
        rested_until =
            x + (canopy ? static_cast<int>(expected.draw() & 3) + 2 : static_cast<int>(expected.draw() & 1) + 1);
    }
    place_ground_features(draft);
    EXPECT_EQ(draft.cells, before);
    // Equal next draws show that both generators have advanced equally far. Comparing the cells
    // alone would not tell, for the stage stays unchanged whatever the length of the rests.
    EXPECT_EQ(draft.rng.draw(), expected.draw());
}

TEST(Fill, ShapesMarkTheTopOfTheirRaisedPartAndTheColumnsWithinTwoOfThem) {
    for (const Shape::Kind kind : {Shape::kMound, Shape::kOpenLeft, Shape::kOpenBoth, Shape::kOpenRight}) {
        Draft draft = draft_of(land(4));
        std::ranges::fill(draft.profile, Column{.floor = 10});
        const Shape shape{kind, 20, 9, 10};
        // An open shape's own top is the floor, at row 7, three rows over the ground at 10. A
        // mound leaves the profile's floor at 10, yet its top must be marked at row 7 just the
        // same.
        for (int x = 20; x < 29; ++x) draft.profile[x] = {.floor = kind == Shape::kMound ? 10 : 7, .shape = true};
        draft.shapes = {shape};
        // The ground marks are made from the profile, so the shape's columns must be set before
        // this call, and the marks must stand before the blocks are filled in.
        mark_ground(draft);
        fill_blocks(draft);
        for (int x = 0; x < draft.columns(); ++x) {
            EXPECT_EQ(draft.top_marks.get(7, x), base::within(x, 20, 28)) << kind << " " << x;
            EXPECT_EQ(draft.profile[x].near_shape, base::within(x, 18, 30)) << kind << " " << x;
        }
    }
}

TEST(Fill, GroundMarkedAsTheFloorOfAPitTakesTheBaseLevelsHazardBlocks) {
    // The lava reaches up to row 10, level with the ground's top, so the analysis gives 10 as its
    // row. In a drawing with lava in the last row alone it is 11.
    Draft draft = draft_of(land(4, 20, {"WW^^WW", "WW^^WW"}));
    EXPECT_EQ(draft.analysis.hazard_floor_blocks, std::vector<int>{'^'});
    EXPECT_EQ(draft.analysis.hazard_floor_row, 10);
    std::ranges::fill(draft.profile, Column{.floor = 10});
    mark_ground(draft);
    // A mark of 2 stands for the floor of a pit, where 1 is plain ground. It is set after
    // mark_ground, which writes the plain marks, and before fill_blocks, which turns marks into
    // blocks.
    draft.ground.fill({10, 40, 2, 1}, 2);
    fill_blocks(draft);
    EXPECT_EQ(draft.cells.part({0, 38, kRows, 4}), draw({"....", "WW^W", "WW^W"}));

    Draft dry = draft_of(land(4));
    std::ranges::fill(dry.profile, Column{.floor = 10});
    mark_ground(dry);
    // Only row 10 is marked as pit floor here. Row 11 keeps its plain mark, which is why it still
    // becomes 'W' below the open cell.
    dry.ground.set(10, 40, 2);
    fill_blocks(dry);
    EXPECT_EQ(dry.cells.get(10, 40), '.') << "a level without lava leaves the pit open";
    EXPECT_EQ(dry.cells.get(11, 40), 'W');
}

TEST(Fill, AGapTakesABaseGapsContentsButNotOverCopiedScenery) {
    Draft draft = draft_of(land(4, 20, {"WW^^WW", "WW^^WW"}));
    std::ranges::fill(draft.profile, Column{.floor = 10});
    draft.profile[40] = draft.profile[41] = kPitColumn;
    // The gap given below is three columns wide, 40 to 42, but its last column is reserved and
    // filled with '#', as if scenery had been copied there. Only 40 and 41 may take the base gap's
    // lava.
    draft.profile[42] = {.floor = 10, .reserved = true};
    draft.cells.fill({0, 42, kRows, 1}, '#');
    mark_ground(draft);
    draft.gaps = {{40, 3, 10}};
    fill_gaps(draft);
    EXPECT_EQ(draft.cells.part({9, 40, 3, 3}), draw({"..#", "^^#", "^^#"}).part({9, 0, 3, 3}));
}

TEST(ArenaFloor, ATerracedIslandBringsAColumnOneRowHighDownToTheFloor) {
    Draft draft = draft_of(land(3));
    draft.plan.arena = true;
    u64 seed = 0;
    // The seed is searched for because the island's shape hangs on the pass's first draws: one in
    // four, then a coin. The coin is drawn only if the first test succeeds, and a new probe starts
    // each seed from its first draw.
    for (Rng probe{seed}; !(probe.one_in(4) && probe.coin()); probe = Rng{++seed}) {
    }
    draft.rng = Rng{seed};  // the island is terraced
    std::ranges::fill(draft.profile, kPitColumn);
    // The island fills the middle screen, columns 16 to 31, with pits on both sides. Column 20
    // alone stands one row high.
    for (int x = 16; x < 32; ++x) draft.profile[x] = {.floor = x == 20 ? 9 : 10};
    mark_ground(draft);
    vary_arena_island(draft);
    ASSERT_EQ(draft.island_mode, IslandMode::Terraced);
    EXPECT_EQ(draft.profile[20].floor, 10);
    EXPECT_EQ(std::tuple(draft.cells.get(9, 20), draft.ground.get(9, 20)), std::tuple('.', 0));
    // Row 9 loses both its block and its mark. Row 10 stays marked as ground but has its block
    // unset, because it has become the surface and can't keep the block it had when buried.
    EXPECT_EQ(std::tuple(draft.cells.get(10, 20), draft.ground.get(10, 20)), std::tuple(kNoBlock, 1));
}

TEST(Features, NothingIsPlacedWhereThePlanHadGround) {
    // Column 30 was planned as ground two rows higher, and a later pass has dug it out.
    Draft draft = draft_of(land(4));
    draft.planned.fill({8, 30, 2, 1}, 'W');
    const BlockGrid cluster(1, 1, 'b');
    // The rectangle is row 8, columns 29 to 31. Its middle cell alone was planned as ground, and
    // that is enough to fail clear(), which asks the plan as well as the cells; empty() asks only
    // the cells.
    EXPECT_FALSE(draft.clear({8, 29, 1, 3}));
    EXPECT_TRUE(draft.empty({8, 29, 1, 3})) << "the layout alone holds air there";
    EXPECT_FALSE(place_cluster(draft, cluster, {9, 30}));
    EXPECT_EQ(draft.cells.get(9, 30), '.');
    // The neighbouring column has air in both grids, so the same cluster goes in there. This shows
    // that the refusal above came from the plan and not from the cluster.
    EXPECT_TRUE(place_cluster(draft, cluster, {9, 31}));
    EXPECT_EQ(draft.cells.get(9, 31), 'b');
}

TEST(Features, BagsAndBoxesInTheAirGoOnlyWhereThePlanHadAirToo) {
    // Level ground at row 10, and the plan had ground in one cell of the air over it.
    const auto stage = [](Cell planned_ground) {
        Draft draft = draft_of(land(4));
        std::ranges::fill(draft.profile, Column{.floor = 10});
        draft.analysis.has_bags = true;
        draft.planned.set(planned_ground, 'W');
        return draft;
    };
    // The predicate gets its generator by value, so its draws are made on a copy and the one
    // returned still starts at its first draw. The search ends only when a seed fits, so a
    // predicate must be able to come true.
    const auto seed_where = [](auto wanted) {
        u64 seed = 1;
        while (!wanted(Rng{seed})) ++seed;
        return Rng{seed};
    };

    // A floating bag at column 18 takes the lowest of rows 6 to 8 that is clear; the cell it first tests is row 8 or 7.
    Draft floating = stage({6, 18});
    // Row numbers grow downwards, so row 6 is the topmost of the three. A second roll of 0 or 1
    // starts the test below it, at row 8 or 7, and the plan's ground at row 6 then leaves the bag
    // at row 7.
    floating.rng = seed_where([](Rng rng) { return base::within(rng.below(100), 30, 35) && rng.below(3) < 2; });
    place_ground_features(floating);
    EXPECT_EQ(floating.cells.get(6, 18), '.');
    EXPECT_EQ(floating.cells.get(7, 18), block::kBag);

    // Bags arc over a gap of three columns: rows 8, 7 and 8.
    Draft bridged = stage({7, 31});
    for (int x = 30; x < 33; ++x) {
        bridged.profile[x] = kPitColumn;
        bridged.cells.fill({10, x, 2, 1}, '.');
        // The pit is opened in the plan too. That leaves the ground at row 7 of column 31 as the
        // only thing in the way of the arc.
        bridged.planned.fill({10, x, 2, 1}, '.');
    }
    bridged.rng = seed_where([](Rng rng) { return !rng.coin(); });
    place_prizes(bridged);
    EXPECT_EQ(bridged.cells.get(8, 30), block::kBag);
    // A blocked cell costs only its own bag. The two at the ends of the arc are still placed.
    EXPECT_EQ(bridged.cells.get(7, 31), '.');
    EXPECT_EQ(bridged.cells.get(8, 32), block::kBag);

    // A table three rows over the floor, from column 20 and six wide, may have a box three rows over its middle.
    Draft tabled = stage({4, 22});
    tabled.analysis.has_bags = false;
    tabled.analysis.has_boxes = true;
    // With the floor at row 10 the table's top is at 10 - 3 = 7 and the box over it at 7 - 3 = 4,
    // which is the cell that was planned as ground at column 22.
    tabled.shapes.push_back({Shape::kOpenBoth, 20, 6, 10});
    tabled.rng = seed_where([](Rng rng) { return rng.coin(); });
    place_prizes(tabled);
    EXPECT_EQ(tabled.cells.get(4, 22), '.');
}

TEST(Features, TheGateNeedsAColumnBeforeIt) {
    Draft draft = draft_of(land(4));
    std::ranges::fill(draft.profile, Column{.floor = 10});
    draft.analysis.has_boxes = true;
    // The gate, whose legs stand on the floor at its first and fifth columns, is tried first.
    for (u64 seed = 1;; ++seed) {
        // This repeats the shuffle with which the pass orders its five pieces, so it needs the
        // same number of elements in the same starting order. The gate has index 2, and the search
        // goes on until a seed brings it to the front.
        std::array order{0, 1, 2, 3, 4};
        Rng{seed}.shuffle(order);
        if (order[0] != 2) continue;
        draft.rng = Rng{seed};
        break;
    }
    EXPECT_GT(place_set_piece(draft, '#', 0, 10), 0) << "another piece stands there";
    EXPECT_EQ(draft.cells.get(8, 0), '.') << "no leg at the stage's first column";
}

TEST(Ceiling, TheCanopyRepeatsAndItsTrunksReachTheNewFloor) {
    BlockGrid wood = land(4);
    for (int column = 0; column < wood.columns; ++column) wood.fill({0, column, 2, 1}, 'a' + column % 3);
    wood.fill({2, 30, 8, 1}, 't');
    Draft draft = draft_of(wood);
    draft.base.level = 8;
    const ObjectEntry clinger{0x60, 64, 0xE4, 0};
    draft.base.column_objects[30] = {clinger};
    draft.cells = land(4);
    // Row 10 is dug away over the whole stage, so the floor is at row 11, one lower than in the
    // base level. The copied trunks are then one cell too short and must be lengthened.
    draft.cells.fill({10, 0, 1, 64}, '.');
    std::ranges::fill(draft.profile, Column{.floor = 11});
    draft.kept[0] = {clinger};  // as a cut stretch would bring it, without its trunk

    hang_ceiling(draft);
    // The stage's canopy starts with that of the base level's second screen: 16 % 3 = 1, so it
    // opens with 'b'. The end screen starts at column 48 with 'a' again, so the two patterns are
    // compared apart.
    EXPECT_EQ(draft.cells.part({0, 0, 2, 45}), wood.part({0, 16, 2, 45}));
    EXPECT_EQ(draft.cells.part({0, 48, 2, 16}), wood.part({0, 48, 2, 16})) << "the end screen keeps its own";
    EXPECT_GT(draft.facts.features, 2);
    // A trunk fills rows 2 to 10, nine cells where the base level has eight. As the count of 't'
    // is exactly nine for each feature, no trunk is left short and nothing else adds to the
    // features.
    EXPECT_EQ(count_blocks(draft.cells, draft.cells.whole())['t'], 9 * draft.facts.features);
    EXPECT_TRUE(draft.kept[0].empty());
    EXPECT_FALSE(draft.kept[1].empty() && draft.kept[2].empty());
    for (const int screen : {1, 2}) {
        for (const ObjectEntry& entry : draft.kept[screen]) {
            // The clinger moves down by one row with the floor, from 64 to 80, and 80 / 16 = 5 is
            // the row in which its trunk is looked for.
            EXPECT_EQ(entry.y, 80);
            EXPECT_EQ(draft.cells.get(5, left_column(screen, entry)), 't');
        }
    }
}

TEST(Finishing, ACaveIsRoofedPlantsGetStemsAndTheLastColumnIsWalled) {
    BlockGrid cave = land(3, 20, {"p", "W", "W"});
    cave.fill({0, 0, 2, 30}, '#');
    Draft draft = draft_of(cave);
    // The seven rows fill rows 5 to 11, which puts one plant at row 5 of column 11 and another at
    // row 6 of column 10. The one set at row 7 of column 20 has only rows 8 and 9 between it and
    // the ground.
    draft.cells = land(3, 10, {".p", "p.", "..", "..", "..", "WW", "WW"});
    draft.cells.set(7, 20, 'p');
    // This column rises to row 5, right beside the last of the base level's roofed columns, so a
    // roof of the usual two rows would crowd it.
    draft.cells.fill({5, 30, 5, 1}, 'W');

    finish_terrain(draft);
    EXPECT_TRUE(area_clear(draft.cells, '#', {0, 0, 2, 30}));
    EXPECT_TRUE(draft.empty(1, 30)) << "the roof leaves room over high ground";
    EXPECT_TRUE(area_clear(draft.cells, 'p', {7, 20, 3, 1}));
    EXPECT_TRUE(draft.empty({7, 10, 3, 2})) << "too far from the ground";
    EXPECT_TRUE(area_clear(draft.cells, '#', {0, 47, 10, 1}));
}

TEST(Creatures, AScreenKeepsNoMoreOfItsObjectsThanItsCapOrUnderTheEarlierRuleItsTarget) {
    // Five birds came with the middle screen's scenery, and the pool is empty. Its neighbours are bare, so the cap is
    // 6; a first stage draws a target of 2 or 3, and the arena's is 0.
    const struct {
        const char* rule;
        bool arena;
        bool cap_old;
    } kRules[] = {{"cap", false, false}, {"earlier cap", false, true}, {"arena", true, false}};
    for (const auto& rule : kRules) {
        std::optional<base::SwitchOverride> cap_old;
        // The override is made anew inside the loop and lives for one rule only, so the arena's
        // turn is not affected by the one before it.
        if (rule.cap_old) cap_old.emplace("VO_SCREEN_CAP_OLD");
        Draft draft = draft_of(land(3));
        draft.plan.arena = rule.arena;
        draft.lists[1].clear();
        for (const int x : {16, 48, 80, 112, 144}) draft.kept[1].push_back({kind::kBird, 64, static_cast<u8>(x), 0});
        // The copy is taken before the pass runs, and it foretells the target only as long as that
        // is the first thing the pass draws. The target is 2 + 0 or 2 + 1, so five kept birds
        // always exceed it.
        Rng drawn = draft.rng;
        const std::size_t target = rule.arena ? 0 : 2 + drawn.below(2);
        place_creatures(draft, {});
        EXPECT_EQ(screen_entries(draft.lists[1]).size(), rule.cap_old || rule.arena ? target : 5) << rule.rule;
    }
}

TEST(Finishing, TheLakeGetsItsShopOnlyWhenLongerThanFiveScreens) {
    // Five is the longest lake that gets no shop and six the shortest that does, so the pair holds
    // the limit from both sides.
    for (const int screens : {5, 6}) {
        Draft draft = draft_of(land(screens));
        draft.plan.water_level = 3;
        draft.base.screen_lists[1] = {0x82, 0x00, 0};
        finish_terrain(draft);
        EXPECT_EQ(draft.facts.shop_placed, screens > 5) << screens;
    }
}

TEST(Caps, PitEdgesTakeTheBaseLevelsEndBlocksButNotInTheShop) {
    // The base level's platforms end in 'L' on the left and 'R' on the right, twice each; the stage has a pit in
    // its shop, in its middle and in its end screen, the two screens copied from the base level.
    BlockGrid base = land(4, 4, {"...", "..."});
    // Each one-row drawing is cut from the bottom row of its full-height grid and set down at row
    // 6, well clear of the ground.
    for (const int column : {20, 36}) base.paste(draw({"L##R"}), {kBottomRow, 0, 1, 4}, {6, column});
    base.fill({10, 52, 2, 3}, '.');
    Draft draft = draft_of(base);
    // The two end blocks are defined after draft_of, which gives the base level a new table and
    // would drop earlier definitions.
    draft.base.table.define('L', {0x8000, 0x8000, 0x8000, 0x8000});
    draft.base.table.define('R', {0x8000, 0x8000, 0x8000, 0x8000});
    copy_base_screen(draft, 0, 0);
    copy_base_screen(draft, 3, 3);
    draft.cells.fill({10, 28, 2, 3}, '.');

    cap_platforms(draft);
    const struct {
        int column;
        int block;
    } kEdges[] = {{3, 'W'}, {7, 'W'}, {27, 'R'}, {31, 'L'}, {51, 'R'}, {55, 'L'}};
    // The pits lie at columns 4 to 6, 28 to 30 and 52 to 54, so the edges are the columns just
    // outside them. Ground to the left of a pit ends in 'R' and ground to the right starts with
    // 'L'; the shop's two edges stay plain.
    for (const auto& edge : kEdges) EXPECT_EQ(draft.cells.get(10, edge.column), edge.block) << edge.column;
    // Only the top row of the edge takes an end block. The ground under it keeps its own.
    EXPECT_EQ(draft.cells.get(11, 27), 'W');
}

TEST(Mending, FillsNotchesAndOpensLowRoofsAndWalls) {
    // The notch is the single open cell at row 10 of column 21. Filling it makes the ground level
    // again, and the depth reported is the one row that was filled.
    Draft sound = draft_of(land(3, 20, {"W.W", "WWW"}));
    EXPECT_TRUE(mend_walk(sound));
    EXPECT_EQ(sound.cells, land(3));
    EXPECT_EQ(sound.facts.notch_depth, 1);
    EXPECT_EQ(sound.facts.blocked_fixes, 0);

    // The roof at row 7 leaves only rows 8 and 9 free in front of the one-row step at column 22.
    // The roof is taken away and the step stays.
    Draft roofed = draft_of(land(3, 18, {"####..", "......", "....WW", "WWWWWW", "WWWWWW"}));
    EXPECT_TRUE(mend_walk(roofed));
    EXPECT_EQ(roofed.cells, land(3, 22, {"WW", "WW", "WW"}));
    EXPECT_EQ(roofed.facts.low_steps, 1);

    BlockGrid walled = land(3);
    walled.fill({0, 20, 10, 1}, '#');
    using Pass = void (*)(Draft&);
    // mend_walk returns a bool, so it is wrapped to fit the table's void signature; the lambda has
    // no capture and converts to a plain function pointer. Both passes must treat the wall alike.
    const Pass mend = [](Draft& draft) { mend_walk(draft); };
    for (const Pass pass : {Pass{carve_passage}, mend}) {
        Draft draft = draft_of(walled);
        pass(draft);
        // The wall is opened for three rows above the ground, 7 to 9, and no further, so row 6 is
        // still solid.
        EXPECT_TRUE(draft.empty({7, 20, 3, 1}));
        EXPECT_TRUE(draft.solid(6, 20));
        EXPECT_EQ(draft.facts.blocked_fixes, 1);

        // The same wall inside the shop's screen must be left alone, even though it bars the way.
        // It is counted as still blocked instead of being carved.
        Draft in_shop = draft_of(land(3));
        in_shop.shop = true;
        in_shop.cells.fill({0, 10, 10, 1}, '#');
        pass(in_shop);
        EXPECT_TRUE(in_shop.solid(9, 10));
        EXPECT_EQ(in_shop.facts.still_blocked, 1);
    }
    Draft shut = draft_of(land(3));
    shut.shop = true;
    shut.cells.fill({0, 10, 10, 1}, '#');
    EXPECT_FALSE(mend_walk(shut)) << "a stage left blocked is no success";
}

TEST(Mending, OpensTheRoofOverAHollowThatHeCannotOtherwiseLeave) {
    // Off the ledge he drops into the hollow; its far wall is two rows high, and a roof four rows above his feet
    // keeps him from jumping it. A decoration that hangs over the roof from a block above it stays hanging.
    const std::vector<std::string_view> ledge{"....#######.............", "......#####...####......",
                                              "......#####...####......", "WWWWWWWWWWWWWWWWWWWWWWWW",
                                              "WWWWWWWWWWWWWWWWWWWWWWWW"};
    const std::string_view hung[] = {"...........###..........", "............v..........."};
    const struct {
        std::vector<std::string_view> over, kept;
    } kRoofs[] = {
        {{"...........%%%.........."}, {}},
        {{"...........###.........."}, {}},
        {{hung[0], hung[1], "...........###.........."}, {hung[0], hung[1], "........................"}},
    };
    for (const auto& roof : kRoofs) {
        std::vector<std::string_view> roofed = roof.over;
        roofed.insert(roofed.end(), ledge.begin(), ledge.end());
        // Drawings are set from the bottom up, so the ledge keeps rows 7 to 11 and the roof lies
        // in row 6, over columns 27 to 29. The hung pieces need an empty row in place of the
        // opened roof, or they would be drawn one row too low.
        std::vector<std::string_view> opened = roof.kept;
        opened.insert(opened.end(), ledge.begin(), ledge.end());
        Draft hollow = draft_of(land(3, 16, roofed));
        EXPECT_TRUE(mend_walk(hollow));
        EXPECT_EQ(hollow.cells, land(3, 16, opened)) << roof.over.back();
        EXPECT_EQ(hollow.facts.traps, 1);
        EXPECT_EQ(hollow.facts.still_blocked, 0);
    }
}

TEST(Settling, LiftsDropsAndRemovesObjectsAndClosesHoles) {
    Draft draft = draft_of(land(3, 24, {"...", "..."}));
    draft.lists[1] =
        make_list({{0x54, 160, 16, 0}, {0x54, 32, 64, 0}, {0x54, 96, 72, 0}, {0x54, 32, 144, 0}, {0x20, 32, 144, 0}});
    settle_objects(draft);
    EXPECT_EQ(screen_entries(draft.lists[1]), (Entries{{0x54, 144, 16, 0}, {0x54, 144, 64, 0}, {0x20, 32, 144, 0}}));
    EXPECT_EQ(draft.cells, land(3));
}

TEST(Checks, PassOverTheLastScreenOfALandLevelAndCountItsHoles) {
    // A walker sunk into the ground on each of the last two screens, and a column open to the bottom.
    const struct {
        const char* stage;
        bool arena;
        int water_level;
        int buried;
        int holes;
    } kStages[] = {
        {"run", false, 0, 1, 1},
        {"arena", true, 0, 1, 1},
        {"water", false, 3, 2, 0},
    };
    for (const auto& stage : kStages) {
        Draft draft = draft_of(land(3));
        draft.plan.arena = stage.arena;
        draft.plan.water_level = stage.water_level;
        // The hole is at column 26, ten columns into screen 1. The walkers at x 64 stand in the
        // fifth column of their screens, so the hole does not touch them and the two counts stay
        // independent.
        draft.cells.fill({10, 26, 2, 1}, '.');
        for (const int screen : {1, 2}) draft.lists[screen] = make_list({{kind::kWalker, 160, 64, 0}});
        check_stage(draft);
        EXPECT_EQ(draft.facts.buried.count, stage.buried) << stage.stage;
        // The text tells of the first case found, so it is the same even where the last screen is
        // counted as well. Kind 84 is the walker's 0x54 in decimal.
        EXPECT_EQ(draft.facts.buried.text, "kind 84 at screen 1 x 64 y 160") << stage.stage;
        EXPECT_EQ(draft.facts.holes.count, stage.holes) << stage.stage;
    }
}

TEST(Walkers, OneThatWouldGetStuckIsGivenGroundOrTakenOut) {
    const BlockGrid notched = land(3, 20, {"W.W", "WWW"});
    Draft draft = draft_of(notched);
    // x 128 on screen 1 is column 24, on level ground to the right of the notch at column 21.
    // Walking left it would drop in, so the notch is filled under its way.
    draft.lists[1] = make_list({{kind::kWalker, 144, 128, 0}});
    Draft trapped = draft_of(notched);
    // x 80 is column 21 and y 160 is row 10, so this walker starts inside the notch. It is taken
    // out, and the ground stays as it was.
    trapped.lists[1] = make_list({{kind::kWalker, 160, 80, 0}});

    fix_walkers(draft);
    EXPECT_EQ(draft.cells, land(3));
    EXPECT_EQ(draft.facts.walker_blocks, 1);
    fix_walkers(trapped);
    EXPECT_EQ(trapped.cells, notched);
    EXPECT_EQ(trapped.lists[1], make_list());

    // On a leftward stage the first walker sets out to the right, towards the hero, and never meets the notch.
    Draft leftward = draft_of(notched);
    leftward.plan.leftward = true;
    leftward.lists[1] = make_list({{kind::kWalker, 144, 128, 0}});
    fix_walkers(leftward);
    EXPECT_EQ(leftward.cells, notched);
    EXPECT_EQ(leftward.lists[1], make_list({{kind::kWalker, 144, 128, 0}}));
}

TEST(LastPasses, ALeftwardStageIsMirroredWithItsObjects) {
    Draft draft = draft_of(land(2, 3, {"#", "W", "W"}));
    draft.plan.leftward = true;
    // The two x values are mirrored by different sums: an entry's 15 becomes 240 - 15 = 225, while
    // the byte 0xC8 in the other list becomes 0x100 - 0xC8 = 0x38. The lists themselves change
    // places with their screens.
    draft.lists = {make_list({{0x30, 64, 15, 0}}), {0x84, 0x44, 100, 0xC8, 0, 0}};
    run_last_passes(draft);
    // Two screens have columns 0 to 31, so the block at column 3 ends up at 31 - 3 = 28.
    EXPECT_EQ(draft.cells.get(9, 28), '#');
    EXPECT_EQ(draft.lists, (std::vector<ObjectList>{{0x84, 0x44, 100, 0x38, 0, 0}, make_list({{0x30, 64, 225, 0}})}));
}

TEST(ListPlacing, TrimsTheMiddleScreensInTurnFromTheLast) {
    const auto lists_of = [](std::vector<int> counts) {
        std::vector<ObjectList> lists;
        for (const int count : counts) lists.push_back(make_list(Entries(count)));
        return lists;
    };
    // Four lists cost 44 bytes, which leaves room for 71 entries in 330.
    std::vector<ObjectList> lists = lists_of({30, 7, 7, 30});
    std::string error;
    EXPECT_TRUE(trim_to_fit(lists, {}, {}, error));
    EXPECT_EQ(lists, lists_of({30, 6, 5, 30}));

    // The first and last lists together hold 72 entries and are not trimmed, so even two empty
    // middle lists would leave one too many.
    lists = lists_of({36, 1, 1, 36});
    EXPECT_FALSE(trim_to_fit(lists, {}, {}, error));
    EXPECT_EQ(error, "the stage's enemies don't fit");
}

TEST(Description, NamesTheStageAndItsCreaturesInItsFixedOrder) {
    Draft draft = draft_of(land(14));
    // The level's number is given both in the plan and in the base level, and the two are kept
    // equal, as they would be for a built stage.
    draft.plan = {.stage = 3, .base_level = 6, .style = kSky};
    draft.base.level = 6;
    draft.facts.features = 5;
    draft.used_stretches.resize(3);
    draft.analysis.stretches.resize(7);
    draft.floaters.resize(2);
    draft.flown = true;
    draft.lists[2] = make_list({{0x2A, 144, 64, 0}, {0x30, 80, 96, 0}});
    draft.lists[5] = make_list({{0x2A, 144, 32, 0}});
    describe_stage(draft);
    EXPECT_EQ(
        draft.facts.description,
        "level 6 tiles, 14 screens, 5 features (3 set pieces of the level's 7), 2 islands, the sky, by whirlskiff");
    EXPECT_EQ(draft.facts.enemy_count, 3);
    // The kinds are written in hexadecimal, each once, although kind 2a stands on two screens. The
    // count above takes in every entry.
    EXPECT_EQ(draft.facts.enemy_kinds, "2a 30");

    // Only a land stage after the first shows its style; a boat stage says how it is crossed.
    const auto described = [&](Plan plan) {
        Draft other = draft_of(land(12));
        other.plan = plan;
        other.base.level = plan.base_level;
        describe_stage(other);
        return other.facts;
    };
    EXPECT_EQ(described({.stage = 0, .base_level = 2, .style = kCaves}).description,
              "level 2 tiles, 12 screens, 0 features (0 set pieces of the level's 0)");
    const StageInfo boat = described({.stage = 4, .base_level = 9, .water_level = 9, .style = kFort, .boat = true});
    EXPECT_EQ(boat.description, "level 9 tiles, 12 screens, 0 features (0 set pieces of the level's 0), by boat");
    EXPECT_EQ(boat.boat_screens_less_one, 11);
    EXPECT_EQ(boat.enemy_count, 0);
    EXPECT_EQ(boat.enemy_kinds, "");
}

TEST(Pools, TakeBossesAndKind63OnlyUnderTheirEarlierRules) {
    // The castle and the hanging pieces keep out only the bosses; the others every kind that may not be copied.
    const struct {
        const char* what;
        test::KeptOut kept_out;
        // Each helper gets only the offered entries and builds its own draft or image from them,
        // so no offer can leave anything behind for the next.
        std::set<int> (*pool)(const Entries&);
    } pools[]{
        {"the stage's", test::KeptOut::Uncopied, stage_pool_kinds},
        {"a set piece's", test::KeptOut::Uncopied, set_piece_kinds},
        {"the hanging pieces'", test::KeptOut::Bosses, hanging_piece_kinds},
        {"the castle's", test::KeptOut::Bosses, castle_pool_kinds},
    };
    for (const auto& each : pools) test::expect_pool_rules(each.what, each.kept_out, each.pool);
}
