/*
 * Feeds made-up turn lengths to the frame pacer and made-up queue lengths to the sound steering,
 * so long play is checked without a clock or a device. game_rate runs a minute of jittered turns
 * through a Pacer, whose state carries over, so the later checks go on from the lock it has
 * reached. The sound test closes its own loop: the ratio from steer sets how fast the queue
 * drains, and the queue goes back into steer.
 */
#include "app/pacing.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr double kGameRate = 59.92274340431231;

/// A minute of turns that come `true_hz` times a second, each up to `jitter` seconds late.
double game_rate(app::Pacer& pacer, double stated_hz, double true_hz, double jitter, bool vsync = true) {
    std::minstd_rand random;
    int frames = 0;
    double last = 0;
    for (int turn = 1; turn <= 60 * true_hz; ++turn) {
        const double now = turn / true_hz + jitter * (random() % 1000) / 1000;
        frames += app::frames_due(pacer, now - last, stated_hz, vsync);
        last = now;
    }
    return frames / last;
}

}  // namespace

TEST(Pacing, LocksToSuitableDisplaysAndKeepsTheGamesRateOnAll) {
    struct Display {
        double stated_hz, true_hz;
        bool vsync;
        int interval;
    };
    // The interval is the turns to a game frame once locked, so 120 Hz gives 2; 0 means no lock.
    const Display displays[]{
        {60, 60, true, 1},   {60, 59.94, true, 1}, {120, 120, true, 2}, {240, 240, true, 4}, {75, 75, true, 0},
        {144, 144, true, 0}, {50, 50, true, 0},    {60, 60, false, 0},  {60, 66, true, 0},  // presents that do not wait
        {60, 500, true, 0},
    };
    for (const Display& display : displays) {
        app::Pacer pacer;
        const double rate = game_rate(pacer, display.stated_hz, display.true_hz, 0.4 / display.true_hz, display.vsync);
        // A lock at 60 Hz runs 60 / 59.923 = 1.0013 times the game's rate, which the tolerance
        // lets through.
        EXPECT_NEAR(rate / kGameRate, 1, 0.005) << display.true_hz;
        EXPECT_EQ(pacer.interval, display.interval) << display.true_hz;
    }
}

TEST(Pacing, ALockedGameRunsEvenlyThroughJitter) {
    app::Pacer pacer;
    game_rate(pacer, 120, 120, 0);
    for (int turn = 0; turn < 100; ++turn) {
        const int frames = app::frames_due(pacer, (turn % 2 ? 0.6 : 1.4) / 120, 120, true);
        // Has to be asked before the second frames_due, which moves the pacer on by a turn.
        EXPECT_EQ(app::frame_phase(pacer), frames == 1 ? 0.5 : 1.0);
        EXPECT_EQ(frames + app::frames_due(pacer, 1.0 / 120, 120, true), 1);
    }
}

TEST(Pacing, AStallIsNotCaughtUp) {
    for (const double hz : {60.0, 144.0}) {
        app::Pacer pacer;
        game_rate(pacer, hz, hz, 0);
        // Two seconds hold about 120 frames. Four are given and the rest dropped, as the next
        // second's count of about 60 shows.
        EXPECT_EQ(app::frames_due(pacer, 2, hz, true), 4);
        int frames = 0;
        for (int turn = 0; turn < hz; ++turn) frames += app::frames_due(pacer, 1 / hz, hz, true);
        EXPECT_NEAR(frames, 60, 1);
    }
}

TEST(Pacing, TheSoundQueueHoldsForAnHourWithTheDeviceOffItsRate) {
    for (const double device_speed : {0.997, 1.003}) {
        app::SoundSteering steering;
        double queued = 0.05, owed = 0;
        for (int frame = 0; frame < 60 * 3600; ++frame) {
            const double ratio = app::steer(steering, queued);
            ASSERT_NEAR(ratio, 1, 0.0100001);
            // At 60 game frames a second this adds about 1.0013 s of sound a second, so the ratio
            // that keeps the queue level is near 1.0043 for the slow device and 0.9983 for the
            // fast one.
            queued += 1 / kGameRate;
            // The display runs at 60 Hz, and the device takes 10 ms at a time.
            for (owed += device_speed / 60; owed >= 0.01; owed -= 0.01) queued -= 0.01 * ratio;
            ASSERT_NEAR(queued, 0.05, 0.015) << frame;
        }
    }
}
