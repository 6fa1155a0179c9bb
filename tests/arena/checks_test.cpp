/*
 * Calls the arena's diagnostic checks directly, with no frame step, and compares what they write
 * to stderr. Each test turns a check on with a scoped switch, places a player by hand in an empty
 * arena and captures stderr around the calls. The arena's frame number is not advanced, so the
 * reports say f0 however many calls were made. Seats count from 0 in the code and from 1 in the
 * reports: players[1] is P2.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "arena/arena.h"
#include "base/switch.h"
#include "fixtures.h"

namespace {

using namespace game;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

/// A computer player standing still on a floor, `frames` times over.
std::string idle_report(Arena& arena, int frames) {
    // gtest allows one stderr capture at a time, so no caller may have one open here.
    CaptureStderr();
    const Arena::Player& p = arena.players[0];
    for (int frame = 0; frame < frames; ++frame) arena.check_idle(0, 0, {p.x, p.y});
    return GetCapturedStderr();
}

TEST(ArenaChecks, AStillComputerPlayerIsReportedOnceAtThreeHundredFrames) {
    base::SwitchOverride on{"VO_IDLE_CHECK"};
    auto arena = test::empty_arena();
    test::lay_floor(*arena, 20, 30, 40);
    Arena::Player& p = arena->players[0];
    p.kind = PlayerKind::Computer;
    p.x = 20;
    p.y = 160;
    // The count carries over between calls: 299 stay silent, two more pass 300 and leave it at
    // 301, the number reported once the player moves.
    EXPECT_EQ(idle_report(*arena, 299), "");
    const std::string report = idle_report(*arena, 2);
    EXPECT_NE(report.find("idle f0: P1 STUCK at 20.00,160.00 pad 00"), std::string::npos) << report;
    // The map row shows nine columns around the player's: x 20 is in column 34, so these are 30 to
    // 38, all within the floor.
    EXPECT_NE(report.find("   r20 ####@####\n"), std::string::npos) << report;
    EXPECT_NE(report.find("   r19 ....|....\n"), std::string::npos) << report;

    p.x += 1;  // it moves, after 301 frames
    CaptureStderr();
    // The last argument is the position before the move; x 20 against the present 21 ends the
    // standstill.
    arena->check_idle(0, 0, {20, 160});
    EXPECT_EQ(GetCapturedStderr(), "idle f0: P1 301 frames at 21,160 pad 00 crouch 0 plan 0 wander 0\n");

    arena->countdown = 30;  // silent while counting down, and for people
    EXPECT_EQ(idle_report(*arena, 400), "");
    arena->countdown = 0;
    p.kind = PlayerKind::Human;
    EXPECT_EQ(idle_report(*arena, 400), "");
}

TEST(ArenaChecks, AFallThroughAFloorIsReported) {
    base::SwitchOverride on{"VO_THROUGH_CHECK"};
    auto arena = test::empty_arena();
    test::lay_floor(*arena, 20, 30, 40);
    Arena::Player& p = arena->players[1];
    p.x = 20;
    p.y = 170;
    p.vy = 4;
    CaptureStderr();
    // 158 is the height before the move. The floor's top is at 20 * 8 = 160, between 158 and the
    // present 170.
    arena->check_through(1, 158);
    EXPECT_EQ(GetCapturedStderr(),
              "through check: f0 P2 fell through the top of 20,160 (y 158.0 to 170.0, ride 0, hurt 0)\n");
}

TEST(ArenaChecks, APlayerInOrBesideABlockIsReportedByWhereItTouches) {
    // A column's left edge is at column * 8 - 256. Side +6 gives x 26, inside column 35 (24 to
    // 31); side -5 gives x 15, the last pixel of column 33.
    struct Case {
        std::vector<std::pair<int, int>> cells;  // row, column
        bool on_ground;
        const char* report;
    };
    // x 20 is in column 34, and y 170 in row 21.
    const Case cases[] = {
        {{{19, 34}, {20, 34}}, true, "through check: f0 P2 inside a block at 20,170 (ride 0, hurt 0)\n"},
        {{{20, 35}, {21, 35}}, false, "through check: f0 P2 sinking in a block at 20.0,170.0 (side +6, vy 1.00)\n"},
        {{{20, 33}}, true, "through check: f0 P2 lodged in a block's side at 20.0,170.0 (side -5, ride 0)\n"},
    };
    base::SwitchOverride on{"VO_THROUGH_CHECK"};
    for (const Case& c : cases) {
        auto arena = test::empty_arena();
        for (const auto& [row, column] : c.cells) arena->solid.set(row, column);
        Arena::Player& p = arena->players[1];
        p.x = 20;
        p.y = 170;
        p.vy = 1;
        p.on_ground = c.on_ground;
        CaptureStderr();
        // The height before equals the present one, so no floor top is crossed and only contact
        // with a block is left to report.
        arena->check_through(1, 170);
        EXPECT_EQ(GetCapturedStderr(), c.report);
    }
}

TEST(ArenaChecks, AComputerPlayerWaitingUnderItsGoalIsReportedAfterThreeSeconds) {
    base::SwitchOverride on{"VO_CLIMB_CHECK"};
    auto arena = test::empty_arena();
    Arena::Player& p = arena->players[0];
    p.kind = PlayerKind::Computer;
    p.x = p.climb_x = 20;
    p.y = p.climb_y = 160;
    p.goal_x = 40;
    p.goal_y = 140;
    CaptureStderr();
    // These are 179 silent calls; the 180th, below, reports and sets the count back to 0.
    for (int frame = 1; frame < 180; ++frame) arena->check_climb(0);
    EXPECT_EQ(GetCapturedStderr(), "");
    CaptureStderr();
    arena->check_climb(0);
    EXPECT_EQ(GetCapturedStderr(), "arena f0: P1 stuck under at 20,160 making for 40,140\n");
    EXPECT_EQ(p.climb_frames, 0);
}

TEST(ArenaChecks, ThePlayerTraceFollowsTheSeatItNames) {
    base::SwitchOverride seat{"VO_ARENA_TRACE", "2"};
    auto arena = test::empty_arena();
    Arena::Player& p = arena->players[1];
    p.x = 20;
    p.y = 160;
    p.vx = 0.5f;
    p.vy = -1.25f;
    p.on_ground = true;
    p.target = 3;
    CaptureStderr();
    // Seat 0 must stay silent, since the switch names P2. The pad is printed in hexadecimal.
    arena->trace_player(0, 0x15);
    arena->trace_player(1, 0x15);
    EXPECT_EQ(GetCapturedStderr(),
              "trace f0 P2 x 20.0 y 160.0 vx 0.50 vy -1.25 ground 1 pad 15 hurt 0 plan 0 target 3\n");
}

}  // namespace
