/*
 * Tests where players may stand and where they enter. collect_spots lists the standing places of
 * the solid grid, filter_spots then drops those under traps and those in shut-in pockets, and
 * place_players and enter_player put the players down. The order matters, since the filter and the
 * entry work on the list that the collecting left in the arena. Grid column 32 is x 0 and a cell
 * is 8 pixels wide, so column c begins at x (c - 32) * 8, and row 20 is y 160.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "arena/arena.h"
#include "arena/rules/physics.h"
#include "arena/start/phases.h"
#include "base/switch.h"
#include "fixtures.h"
#include "support/files.h"

namespace {

using namespace game;

/// A floor at y 160 from x 0 to 127, and the spots on it.
struct SpotFixture {
    std::unique_ptr<Arena> arena = test::empty_arena();

    SpotFixture() { test::lay_floor(*arena, 20, 32, 47); }

    void collect() { arena->collect_spots(); }
    // Compares x alone, so it does not tell floors of different height apart. The exact float
    // comparison holds because spots lie on multiples of 4.
    bool has_spot(float x) const {
        return std::ranges::any_of(arena->spots, [&](Arena::Spot spot) { return spot.x == x; });
    }
};

// A spot needs 8 pixels of floor and free room on both sides of its x, and spots are 4 apart. At x
// 88 the body covers 80 to 95 and clears the step at 96; at 92 it reaches 99 and does not. The
// step is 8 wide, too narrow for the 16 a player needs.
TEST(ArenaSpots, StandingPlacesAreOnEveryFloorWideEnoughWithRoomAbove) {
    SpotFixture f;
    test::draw_rows(*f.arena, 19, 44, {"#"});  // a step at x 96 to 103
    f.collect();
    EXPECT_EQ(f.arena->spots.front(), (Arena::Spot{8, 160}));
    EXPECT_TRUE(f.has_spot(88));
    EXPECT_FALSE(f.has_spot(92));  // the step stands over the right foot
    EXPECT_FALSE(f.has_spot(108));
    EXPECT_TRUE(f.has_spot(112));
    EXPECT_TRUE(f.has_spot(120));
    EXPECT_FALSE(f.has_spot(124));  // past the floor's end
    EXPECT_TRUE(
        std::ranges::all_of(f.arena->spots, [](Arena::Spot spot) { return spot.y == 160; }));  // none on the step
}

TEST(ArenaSpots, APocketWithLessThanHalfTheBestReachIsShutIn) {
    struct Case {
        int pocket_last_column;  ///< of a second floor beyond a wide gap
        bool kept;
    };
    // The main floor holds 29 spots. A floor of columns 56 to 59 holds 5, to 63 holds 13, and to 64 holds 15.
    for (const Case c : {Case{59, false}, Case{63, false}, Case{64, true}}) {
        SpotFixture f;
        test::lay_floor(*f.arena, 20, 56, c.pocket_last_column);
        f.collect();
        f.arena->filter_spots();
        EXPECT_TRUE(f.has_spot(8));
        EXPECT_EQ(f.has_spot(200), c.kept) << c.pocket_last_column;
    }
}

TEST(ArenaSpots, OnlyAnUnbreakableWallSeparates) {
    for (const char wall : {'#', 'b'}) {
        SpotFixture f;
        // The wall covers x 32 to 39. With '#' the left side's 5 spots are fewer than half of 19
        // and go; a breakable wall leaves one floor joined on both sides.
        for (int row = 17; row <= 19; ++row) test::draw_rows(*f.arena, row, 36, {std::string(1, wall)});
        f.collect();
        ASSERT_TRUE(f.has_spot(8));
        f.arena->filter_spots();
        EXPECT_EQ(f.has_spot(8), wall == 'b');  // the left side holds 5 spots, the right 19
        EXPECT_TRUE(f.has_spot(120));
    }
}

TEST(ArenaSpots, SpotsUnderTrapsAreDroppedUnlessNoneWouldBeLeft) {
    SpotFixture f;
    f.arena->hazard.set(5, 39);  // spikes above x 56 to 63
    // The trap's column and row count cells of 16 pixels, unlike the hazard grid: (22 - 16) * 16 =
    // 96 and 10 * 16 = 160.
    f.arena->trap_col = 22;      // x 96 to 111, y from 160
    f.arena->trap_width = 1;
    f.arena->trap_row = 10;
    f.arena->skull_blocks.push_back({16, 160, 0});
    f.collect();
    f.arena->filter_spots();
    // A spot is lost when its 16 pixels overlap the trap: 52 covers 44 to 59 and meets the spikes
    // at 56, while 48 ends at 55. The spot at 120 stays although trapped ones lie between it and
    // the rest, so a trap does not shut a place in.
    for (const float x : {8.0f, 12.0f, 40.0f, 48.0f, 72.0f, 88.0f, 120.0f}) EXPECT_TRUE(f.has_spot(x)) << x;
    for (const float x : {16.0f, 32.0f, 52.0f, 60.0f, 68.0f, 92.0f, 100.0f, 116.0f}) EXPECT_FALSE(f.has_spot(x)) << x;

    SpotFixture all;
    // These columns span the whole floor, so the filter would leave nothing and keeps the list as
    // it was.
    all.arena->shower_col0 = 32;
    all.arena->shower_col1 = 47;
    all.collect();
    const std::vector<Arena::Spot> before = all.arena->spots;
    all.arena->filter_spots();
    EXPECT_EQ(all.arena->spots, before);
}

TEST(ArenaSpots, TheChecksCountAndDumpTheSpotsAndTheGrid) {
    // Declared before the overrides, whose paths point into it, so it is also destroyed after
    // them.
    test::TempFolder folder;
    base::SwitchOverride check{"VO_SPOT_CHECK"};
    base::SwitchOverride spots{"VO_SPOT_DUMP", folder.path("spots.txt")};
    base::SwitchOverride grid{"VO_SOLID_DUMP", folder.path("grid.txt")};

    auto empty = test::empty_arena();
    testing::internal::CaptureStderr();
    empty->filter_spots();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "arena: spots 0: kept 0, under a trap 0, shut in 0\n");
    EXPECT_EQ(test::read_text(folder.path("spots.txt")), "");

    SpotFixture f;
    f.arena->breakable.set(20, 47);
    f.arena->skull_blocks.push_back({16, 160, 0});  // takes the spots at x 16 to 32
    test::lay_floor(*f.arena, 20, 56, 59);          // a pocket of five at x 200 to 216
    f.collect();
    testing::internal::CaptureStderr();
    f.arena->filter_spots();
    // 29 spots on the main floor and 5 in the pocket make 34. The skull block takes 16, 20, 24, 28
    // and 32, and the pocket is below half of the best reach, which leaves 24.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "arena: spots 34: kept 24, under a trap 5, shut in 5\n");
    const std::string dump = test::read_text(folder.path("spots.txt"));
    // The dump is grouped by outcome, first kept, then trapped, then shut in, and runs by x within
    // each group.
    EXPECT_TRUE(dump.starts_with("keep 8 160\nkeep 12 160\nkeep 36 160\n")) << dump;
    EXPECT_NE(dump.find("keep 120 160\ntrap 16 160\n"), std::string::npos) << dump;
    EXPECT_TRUE(dump.ends_with("trap 32 160\nshut 200 160\nshut 204 160\nshut 208 160\nshut 212 160\nshut 216 160\n"))
        << dump;

    const std::string rows = test::read_text(folder.path("grid.txt"));
    // 24 rows of 96 cells, each with a line end. A breakable cell shows as 'b' even where it is
    // part of the floor.
    ASSERT_EQ(rows.size(), 24u * 97u);
    EXPECT_EQ(rows.substr(20 * 97, 97), std::string(32, '.') + std::string(15, '#') + "b" + std::string(8, '.') +
                                            std::string(4, '#') + std::string(36, '.') + "\n");
}

TEST(ArenaSpots, NoSpotsLeaveTheSeatsSpreadAroundTheMiddle) {
    auto arena = test::empty_arena();
    for (Arena::Player& player : arena->players) player.kind = PlayerKind::Computer;
    base::SwitchOverride countdown{"VO_NO_COUNTDOWN", std::nullopt};
    arena->place_players();
    // The seats stand 22 apart and their mean is 128: (95 + 117 + 139 + 161) / 4.
    const std::array<float, 4> expected{95, 117, 139, 161};
    for (int seat = 0; seat < kPlayers; ++seat) {
        EXPECT_EQ(arena->players[seat].x, expected[seat]);
        EXPECT_EQ(arena->players[seat].entry_delay, 50 + 12 * seat);
        EXPECT_EQ(arena->players[seat].safe, 0);  // until the countdown is over
    }
}

TEST(ArenaSpots, ANewLifeStartsFarFromTheOthers) {
    SpotFixture f;
    // The second floor reaches x 255, so its last spot is 248. The filter is not run here; it
    // would drop these 13 spots.
    test::lay_floor(*f.arena, 20, 56, 63);
    f.collect();
    Arena::Player& other = f.arena->players[1];
    other.kind = PlayerKind::Human;
    other.x = 10;
    other.y = 160;
    Arena::Player& player = f.arena->players[0];
    player.kind = PlayerKind::Human;
    player.fist = player.stun = 9;
    player.bracelet = 30;
    // The four farthest spots are within 85% of the farthest one's distance; the draw picks among them.
    u32 draw = f.arena->rng;
    draw ^= draw << 13;
    draw ^= draw >> 17;
    draw ^= draw << 5;
    f.arena->enter_player(0);
    EXPECT_EQ(player.x, 248 - 4 * static_cast<float>(draw % 4));
    EXPECT_EQ(f.arena->rng, draw);
    EXPECT_EQ(player.facing, 0);
    EXPECT_EQ(player.safe, 120);
    EXPECT_EQ(player.entry_delay, 50);
    EXPECT_EQ(player.fist, 0);
    EXPECT_EQ(player.stun, 0);
    // The fist and the stun end with the old life, but the bracelet's time is kept.
    EXPECT_EQ(player.bracelet, 30);
}

}  // namespace
