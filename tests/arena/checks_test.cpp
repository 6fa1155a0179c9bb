#include <gtest/gtest.h>

#include "arena/arena.h"
#include "base/switch.h"
#include "fixtures.h"

namespace {

using namespace game;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

/// A computer player standing still on a floor, `frames` times over.
std::string idle_report(Arena& arena, int frames) {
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
    EXPECT_EQ(idle_report(*arena, 299), "");
    const std::string report = idle_report(*arena, 2);
    EXPECT_NE(report.find("idle f0: P1 STUCK at 20.00,160.00 pad 00"), std::string::npos) << report;
    EXPECT_NE(report.find("   r20 ####@####\n"), std::string::npos) << report;
    EXPECT_NE(report.find("   r19 ....|....\n"), std::string::npos) << report;

    p.x += 1;  // it moves, after 301 frames
    CaptureStderr();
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
    arena->check_through(1, 158);
    EXPECT_EQ(GetCapturedStderr(),
              "through check: f0 P2 fell through the top of 20,160 (y 158.0 to 170.0, ride 0, hurt 0)\n");
}

}  // namespace
