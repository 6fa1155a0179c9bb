#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "base/switch.h"
#include "fixtures.h"
#include "randomizer/walk/checks.h"
#include "randomizer/walk/moves.h"
#include "randomizer/walk/reach_map.h"
#include "randomizer/walk/walker.h"

using namespace stagegen;
using test::draw;

namespace {

const BlockTable& blocks = test::drawn_blocks();

/// The cell under a letter of the drawing.
Cell under(const BlockGrid& grid, char letter) {
    const Cell cell = grid.cell(static_cast<int>(std::ranges::find(grid.cells, letter) - grid.cells.begin()));
    return {cell.row + 1, cell.column};
}

/// Whether the hero gets from S to G. H is the ladder.
struct Course {
    const char* name;
    bool passes;
    std::vector<std::string_view> rows;
    bool enclosed = false;
    bool may_break = true;
};

const Course kCourses[] = {
    {"seven columns across", true, {"S......G", "#......#"}},
    {"eight columns across", false, {"S.......G", "#.......#"}},
    {"nine across, four down",
     true,
     {"S.........", "#.........", "..........", "..........", ".........G", ".........#"}},
    {"nine across, three down", false, {"S.........", "#.........", "..........", ".........G", ".........#"}},
    {"three up", true, {".G", ".#", ".#", "S#", "##"}},
    {"four up from standing", false, {".G", ".#", ".#", ".#", "S#", "##"}},
    {"four up with a run-up", true, {"..G", "..#", "..#", "..#", "S.#", "###"}},
    {"five up", false, {"..G", "..#", "..#", "..#", "..#", "S.#", "###"}},
    {"a step under a low roof", false, {"#####", "....G", "S...#", "#####"}},
    {"a long jump under a low roof", false, {"######", "......", "S....G", "#....#"}},
    {"the same under a thin roof", true, {"======", "......", "S....G", "#....#"}},
    {"a ladder from its foot", true, {"..G", ".H#", ".H#", ".H#", ".H#", ".H#", "SH#", "###"}, true},
    {"down a ladder", true, {"S..", "#H#", "#H#", ".H.", ".HG", "###"}, true},
    {"a wall that is broken", true, {".#.", ".#.", ".#.", ".#.", ".%.", "S%G", "###"}},
    {"a wall that may not be", false, {".#.", ".#.", ".#.", ".#.", ".%.", "S%G", "###"}, false, false},
    {"a shop's door", true, {"###", ".^.", "S^G", "###", "###", "###"}},
    {"the same in a castle", false, {"###", ".^.", "S^G", "###", "###", "###"}, true},
    {"lava", false, {"###", ".^.", "S^G", "###"}},
    {"eight columns back", true, {"G.......S", "#########"}},
    {"nine columns back", false, {"G........S", "##########"}},
    {"nine back in a castle", true, {"G........S", "##########"}, true},
};

Mask solid_cells(const BlockGrid& grid) {
    return mask_of(grid, [](int block) { return blocks.solid(block); });
}

}  // namespace

TEST(Simulation, Courses) {
    for (const Course& course : kCourses) {
        const BlockGrid grid = draw(course.rows);
        const MoveMap map{.cells = grid, .table = blocks, .enclosed = course.enclosed, .exempt_block = 'H'};
        const Moves moves = simulate_moves(map, under(grid, 'S'), {.may_break = course.may_break});
        EXPECT_EQ(moves.reached.get(under(grid, 'G')), course.passes) << course.name;
    }
}

TEST(Simulation, ListsTheStepAndThePitThatStopHim) {
    const auto low_steps = [](const BlockGrid& grid) {
        return simulate_moves({grid, blocks}, under(grid, 'S'), {.list_low_steps = true}).low_steps;
    };
    EXPECT_EQ(low_steps(draw({"#####.", "......", "S....#", "######"})), (std::vector<Cell>{{11, 4}}));
    EXPECT_EQ(low_steps(draw({"S.........", "##.......#"})), (std::vector<Cell>{{11, 1}}));
    EXPECT_TRUE(low_steps(draw({"S.......#", "##.....##"})).empty());
}

TEST(Simulation, OnePunchingBreaksAWallTwoBlocksThick) {
    // The blocks broken beside him open the step from which he punches the next column at once.
    const BlockGrid grid = draw({".%%.", "S%%.", "####"});
    const MoveMap map{grid, blocks};
    Terrain terrain{map};
    std::vector<Cell> broken = break_in_reach(terrain, under(grid, 'S'));
    std::ranges::sort(broken, {}, [](Cell cell) { return std::pair(cell.column, cell.row); });
    EXPECT_EQ(broken, (std::vector<Cell>{{9, 1}, {10, 1}, {9, 2}, {10, 2}}));
    EXPECT_TRUE(terrain.cell_free(10, 2));
}

TEST(Simulation, ATraceOutsideTheMapPrintsZeros) {
    const base::SwitchOverride trace{"VO_MOVE_DEBUG", "11,0,-50,900"};
    const BlockGrid grid = draw({"##"});
    testing::internal::CaptureStderr();
    simulate_moves({grid, blocks}, {11, 0});
    EXPECT_PRED_FORMAT2(testing::IsSubstring, "move 11,0 -> -50,900: 0 (stand 1 0, seen 1 0)",
                        testing::internal::GetCapturedStderr());
}

TEST(Checks, APitTooDeepToLeaveIsATrap) {
    BlockGrid grid =
        draw({"S.........", "###..#####", "###..#####", "###..#####", "###..#####", "###..#####", "##########"});
    const MoveMap map{grid, blocks};
    const Mask fell_into = simulate_moves(map, under(grid, 'S')).fell_into;
    EXPECT_EQ(furthest_column(grid, blocks, {0, 64}), 9);
    const std::optional<Trap> trap = find_trap(map, fell_into, 8);
    ASSERT_TRUE(trap);
    EXPECT_EQ(trap->fallen_into, (Cell{11, 3}));
    EXPECT_EQ(trap->furthest, (Cell{11, 4}));
    EXPECT_FALSE(find_trap(map, fell_into, 3)) << "it lies past the end";

    grid.fill({6, 5, 2, 5}, '.');
    EXPECT_FALSE(find_trap(map, fell_into, 8));

    // The search for a trap takes no ladder, even on a map that is walked with one.
    const BlockGrid laddered =
        draw({"S.........", "###.H#####", "###.H#####", "###.H#####", "###.H#####", "###.H#####", "##########"});
    const MoveMap with_ladder{.cells = laddered, .table = blocks, .exempt_block = 'H'};
    const Mask fell_by_ladder = simulate_moves(with_ladder, under(laddered, 'S')).fell_into;
    ASSERT_TRUE(fell_by_ladder.get(11, 3));
    const std::optional<Trap> pit = find_trap(with_ladder, fell_by_ladder, 8);
    ASSERT_TRUE(pit);
    EXPECT_EQ(pit->fallen_into, (Cell{11, 3}));
}

TEST(Checks, ACastleFailsWhenItsWayIsClosedOrARoomHasNoWayBack) {
    const BlockGrid wall(kRows, kScreenColumns, '#');
    const BlockGrid hall = draw({"################"});
    const BlockGrid holed = draw({"#######..#######"});
    BlockGrid cellar = hall;
    cellar.fill({0, 0, kRows, 1}, '#');
    const std::vector rooms{wall, wall, hall, holed, wall, cellar};
    const std::vector<RoomExits> exits(rooms.size());
    CastleWalk castle{rooms, exits, 2, blocks, kNoBlock, {32, 152}, {1, 1}, {}};

    Mask reached;
    EXPECT_TRUE(castle_walk_check(castle, {}, '#', reached));
    EXPECT_EQ(reached.cells, (Bytes{0, 0, 1, 1, 0, 1}));

    std::vector<Cell> barrier;
    for (int row = 12; row < 24; ++row) barrier.push_back({row, 10});
    EXPECT_FALSE(castle_walk_check(castle, barrier, '#', reached));

    const Cell cellar_room{2, 1};
    castle.rooms_to_check = {&cellar_room, 1};
    EXPECT_FALSE(castle_walk_check(castle, {}, '#', reached));
}

TEST(ReachMap, TellsCrawlsTrapsAndUnreachedPlacesApart) {
    const BlockGrid grid = draw({
        "........#",
        ".........",
        ".........",
        ".........",
        "##.#....#",
        "##.#....#",
        "##.##...#",
        "##.#....#",
        "#########",
    });
    const ReachMap map = reach_map(solid_cells(grid), Mask(kRows, 9), grid.index(7, 0));
    EXPECT_EQ(map.crawl_cells, (std::vector<s32>{11 * 9 + 4}));
    EXPECT_EQ(map.trap_cells, (std::vector<s32>{11 * 9 + 2}));
    EXPECT_TRUE(map.unreached_cells.empty()) << "rows above the fourth are not counted";
    EXPECT_EQ(std::tuple(map.crawl_count, map.trap_count, map.unreached_count, map.fix_count), std::tuple(1, 1, 0, 0));
    ASSERT_EQ(map.reached.size(), std::size_t{kRows * 9});
    EXPECT_EQ(map.reached[7 * 9 + 0], 1);
    EXPECT_EQ(map.reached[3 * 9 + 8], 0);

    const ReachMap from_pit = reach_map(solid_cells(grid), Mask(kRows, 9), grid.index(11, 2));
    EXPECT_EQ(from_pit.unreached_cells.size(), 8u);
    EXPECT_EQ(from_pit.unreached_count, 8);
}

TEST(ReachMap, ARoomIsCrossedOverAHopButNotOverAHighWall) {
    BlockGrid room = draw({".......#........", "################"});
    EXPECT_TRUE(room_crossable(room, blocks));
    room.fill({7, 7, 4, 1}, '#');
    EXPECT_FALSE(room_crossable(room, blocks));
    room.fill({7, 7, 4, 1}, '%');
    EXPECT_TRUE(room_crossable(room, blocks));
}

TEST(Walker, PacesInANotchTurnsAtWallsAndLeavesAtTheEdge) {
    const BlockGrid grid = draw({"..#.#....#..", "############"});
    EXPECT_TRUE(walk_run(grid, blocks, {48, 160}, false).stuck);
    EXPECT_TRUE(walk_run(grid, blocks, {96, 160}, false).fine());

    const WalkRun off_the_wall = walk_run(grid, blocks, {32, 144}, false);
    EXPECT_TRUE(off_the_wall.fine());
    EXPECT_EQ(off_the_wall.end.x, -1);
    EXPECT_GT(off_the_wall.end.y, 144);

    EXPECT_TRUE(walk_run(draw({"======", "======"}), blocks, {32, 152}, true).sunk());
}

TEST(Walker, TheCheckFeelsForTheLedgeOneStepLater) {
    // Walking left off a ledge at x 16 with 3/8 pixel a step, its trailing foot (14 pixels in) stands on the ledge
    // for 38 steps where it stood before each step, or 37 where it stepped to; falling from 64/256 pixel a step, 16
    // faster each time, it leaves the map in step 43.
    const BlockGrid grid = draw({".#####"});
    const WalkRun before = walk_run(grid, blocks, {16, 160}, false);
    const WalkRun after = walker_run(grid, blocks, {16, 160}, false);
    EXPECT_EQ(before.end.x, -1);
    EXPECT_EQ(before.end.y, 161) << "(64 + 80 + 96 + 112 + 128) / 256 pixels lower";
    EXPECT_EQ(after.end.x, -1);
    EXPECT_EQ(after.end.y, 162) << "(64 + ... + 144) / 256 pixels lower";
}

TEST(Walker, TheCheckTurnsOnTheGroundWithoutSettling) {
    // Three pixels into the floor and facing a wall: the first step turns it, and its feet, 13 pixels down, are then
    // in the floor. The next step lands it 3 pixels higher, clear of the floor; the stage builder's run lands it on
    // the turn already and never counts it sunk.
    const BlockGrid grid = draw({"#.....", "######"});
    EXPECT_EQ(walker_run(grid, blocks, {12, 163}, false).sunk_frames, 1);
    EXPECT_EQ(walk_run(grid, blocks, {12, 163}, false).sunk_frames, 0);
}

TEST(Walker, TheBuildersRunEndsBeforeItCountsTheStepThatTakesItOut) {
    // Standing on floor blocks that are solid in their bottom half alone, its feet, 13 pixels down, are in them all the
    // way from x 9 to the left edge: 24 steps of 3/8 pixel bring it to x 0, and the 25th takes it off the map. The
    // stage builder's run stops before it counts that step as sunk; the check counts it, and then ends.
    BlockTable table = blocks;
    table.define('_', {0, 0, 0x8000, 0x8000});
    const BlockGrid floor = draw({"____"});
    EXPECT_EQ(walk_run(floor, table, {9, 171}, false).sunk_frames, 24);
    EXPECT_EQ(walker_run(floor, table, {9, 171}, false).sunk_frames, 25);
}
