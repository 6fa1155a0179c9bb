// The wide tracker on whole levels of the test cartridge, against where the game says its view is.
#include <gtest/gtest.h>

#include "base/strings.h"
#include "game_view.h"
#include "render/builder.h"
#include "support/picture_stream.h"
#include "support/player.h"
#include "support/route.h"

namespace test {
namespace {

using namespace render;

std::string describe(const tss::Machine& machine, Place seen, Place truth) {
    return base::format("level %d, frame %lu, state 0x%02X: followed %d,%d, true %d,%d", machine.ram_at(ram::kLevel),
                        static_cast<unsigned long>(machine.frame), machine.ram_at(ram::kGameState), seen.x, seen.y,
                        truth.x, truth.y);
}

/// Plays every level in turn on one stream, so that the tracker also goes through the level changes. The routes
/// pass text boxes, interludes and dives; every third stretch builds only each eighth frame.
TEST(Follow, TheFollowedCameraIsTheGamesOwnThroughAPlayThrough) {
    constexpr int kStretch = 200, kLongStep = 8, kLastLevel = 17;
    const auto machine = playing_level(1);
    ASSERT_TRUE(machine);
    PictureStream stream;
    int built = 0, followed = 0;
    const auto build = [&](const Place& truth) {
        stream.run_job(*machine, {});
        const WideTracker& tracker = *stream.tracker();
        ++built;
        followed += tracker.following;
        const Place seen{tracker.camera_x, tracker.camera_y};
        return !tracker.following || seen == truth ? testing::AssertionSuccess()
                                                   : testing::AssertionFailure() << describe(*machine, seen, truth);
    };
    for (int level = 1; level <= kLastLevel; ++level) {
        ASSERT_EQ(machine->ram_at(ram::kLevel), level);
        const auto route = find_route(*machine);
        ASSERT_TRUE(route) << level;
        for (std::size_t at = 0; at < route->size(); ++at) {
            const Place truth = true_camera(*machine);
            hold(*machine, (*route)[at]);
            if (at / kStretch % 3 != 2 || at % kLongStep == 0) {
                ASSERT_TRUE(build(truth));
            }
        }
        if (level == kLastLevel) break;
        // Into the next level, which stands still for its first frames and plays by 640.
        constexpr int kIntoLevel = 700;
        for (int frame = 0; frame < kIntoLevel; ++frame) {
            const Place truth = true_camera(*machine);
            hold(*machine, 0);
            const testing::AssertionResult result = build(truth);
            // While the won level is wiped away, a place beside it can match what is left better.
            if (ram::mode_of(machine->ram_at(ram::kGameState)) != ram::Mode::LevelWon) {
                ASSERT_TRUE(result);
            }
        }
    }
    EXPECT_GT(followed, built / 2);
}

}  // namespace
}  // namespace test
