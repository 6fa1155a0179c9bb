/*
 * Drives the arena through a test fixture and checks, often to the exact frame, when sounds ring,
 * turns are allowed, rounds end and matches restart. Tests of whole frames step the arena through
 * StepPlay, which empties the global pending sound after each step. The others call a single rule,
 * such as computer_pad, round_clocks or round_end_test, and set the fields it reads by hand
 * beforehand, because no step advances the arena for them. Older rules are switched on by name for
 * the length of a scope, so where an override is declared decides which checks it covers.
 */
#include <gtest/gtest.h>

#include <map>

#include "arena/match.h"
#include "arena/play_fixture.h"
#include "arena/player_step.h"
#include "arena/rules/physics.h"
#include "base/switch.h"
#include "core/sound_driver.h"
#include "support/environment.h"

namespace game {
namespace {

using Player = Arena::Player;

/// A computer player's turn filter.
struct Filter {
    // Directions are -1 for left, 0 for none and 1 for right. The move pair holds the way the
    // player is walking and for how long, the want pair the way it has been asking to go.
    int move_dir = 0, move_frames = 0, want_dir = 0, want_frames = 0;
};

// Overwrites all four filter fields, so a case starts from a known state whatever the player went
// through before.
void set_filter(Player& player, const Filter& filter) {
    player.move_dir = filter.move_dir;
    player.move_frames = filter.move_frames;
    player.want_dir = filter.want_dir;
    player.want_frames = filter.want_frames;
}

using testing::Play;

constexpr u8 kButton1 = 0x10, kButton2 = 0x20;  // as the seats deliver them

/// Steps frames, handing each pending sound on as the game's driver would.
struct StepPlay : Play {
    std::map<int, u8> sounds;  ///< by the frame on which they reached the driver

    // The same pads are fed on every frame of the run, so a button stays down throughout; a fresh
    // press needs a separate run. Seats left out of pads get 0.
    void run(int frames, PerPlayer<u8> pads = {}) {
        for (int i = 0; i < frames; ++i) {
            arena.step(machine, pads);
            // arena.frame is read after the step, so the first step of a new arena is recorded as
            // frame 1. Frames without a sound get no entry, which lets a test compare the whole
            // map.
            if (arena_pending_sound != 0) sounds[arena.frame] = arena_pending_sound;
            // Without this reset the same sound would be recorded again on every later frame.
            arena_pending_sound = 0;
        }
    }
};

TEST(ArenaStep, TheCountdownTicksRingsAndStartsTheSong) {
    StepPlay play;
    play.floor(160);
    Player& walker = play.seat(0, 60, 160);
    play.seat(1, 200, 160);
    play.arena.countdown = kCountdownFrames;
    play.arena.music_after_countdown = 0x81;
    int first_step = 0;
    // Right is held from the first frame, so the first frame with speed to the right is the one on
    // which the countdown lets go. The bound of 230 only ends the loop if the walker never moves.
    for (int frame = 1; frame <= 230 && first_step == 0; ++frame) {
        play.run(1, {pad::kRight, 0, 0, 0});
        if (walker.vx > 0) first_step = play.arena.frame;
    }
    // The loop stops at frame 181, before the bell and the song. Fifty more frames reach 231, past
    // the song at 206.
    play.run(50);
    // The ticks are 60 frames apart, the bell follows 60 after the last of them, and the song
    // starts 24 frames after the bell.
    const std::map<int, u8> expected{
        {2, sound::kTick}, {62, sound::kTick}, {122, sound::kTick}, {182, sound::kBell}, {206, 0x81}};
    EXPECT_EQ(play.sounds, expected);
    EXPECT_EQ(first_step, 181);
    EXPECT_EQ(play.arena.countdown, 0);
}

TEST(ArenaStep, TheSongComesBackOnceTheJinglesAreOverAndNotAfterTheRound) {
    StepPlay play;
    play.floor(100);
    play.seat(0, 60, 100);
    play.seat(1, 200, 100);
    play.arena.music = 0x81;
    play.arena.music_pending = true;
    play.arena.last_out_frame = 0;
    // An active song channel in the machine's memory holds the song back, even when the wait since
    // the last knock-out is long over.
    play.machine.ram_at(tss::sound_channel::address(1)) = tss::sound_channel::kActive;
    play.run(30);
    EXPECT_TRUE(play.sounds.empty()) << "a song channel still plays";
    play.machine.ram_at(tss::sound_channel::address(1)) = 0;
    play.run(30);
    // The channel is freed after frame 30, so the pending song starts on the very next step.
    EXPECT_EQ(play.sounds, (std::map<int, u8>{{31, 0x81}}));

    StepPlay quick;
    quick.floor(100);
    quick.seat(0, 60, 100);
    quick.seat(1, 200, 100);
    quick.arena.last_out_frame = 0;
    quick.arena.music = 0x81;
    quick.arena.music_pending = true;
    quick.run(30);
    EXPECT_EQ(quick.sounds, (std::map<int, u8>{{22, 0x81}}));  // 21 frames after the last knock-out, at frame 0

    StepPlay over;
    // A running pause means that the round is over. The pending song is then dropped rather than
    // delayed, so it can't start later either.
    over.arena.pause = 100;
    over.arena.music = 0x81;
    over.arena.music_pending = true;
    over.run(30);
    EXPECT_FALSE(over.arena.music_pending);
    EXPECT_TRUE(over.sounds.empty());
}

TEST(ArenaStep, AHumansButtonsAreExchangedAndAComputersAreNot) {
    StepPlay play;
    play.floor(160);
    Player& human = play.seat(0, 60, 160);
    Player& computer = play.seat(1, 200, 160, PlayerKind::Computer);
    // Button 1 must come out as a jump: upward speed is negative, and no punch may start.
    play.run(1, {kButton1, 0, 0, 0});
    EXPECT_LT(human.vy, 0);
    EXPECT_EQ(human.punch, 0);
    // A computer's pad comes from its thinking in the arena's own layout, and its pipeline leaves the bits as they are.
    EXPECT_EQ(play.arena.computer_pad(1, pad::kPunch, computer.facing), pad::kPunch);
}

TEST(ArenaStep, AComputersJumpIsHeldNineteenMoreFramesThenReleasedOnce) {
    Play play;
    play.floor(160);
    Player& player = play.seat(0, 60, 160, PlayerKind::Computer);
    // The first call, made on the ground, starts the jump and is not among the 19 counted below.
    EXPECT_EQ(play.arena.computer_pad(0, pad::kJump, player.facing) & pad::kJump, pad::kJump);
    player.on_ground = false;
    int held = 0;
    // The pad passed in is empty, so each jump bit that comes out is produced by the hold alone.
    for (int frame = 0; frame < 19; ++frame) held += (play.arena.computer_pad(0, 0, player.facing) & pad::kJump) != 0;
    EXPECT_EQ(held, 19);
    // Back on the ground, a new request for a jump is swallowed for this call and the hold is
    // cleared. The button is thereby seen as released, and the next jump can be a new press.
    player.on_ground = true;
    EXPECT_EQ(play.arena.computer_pad(0, pad::kJump, player.facing) & pad::kJump, 0);
    EXPECT_EQ(player.jump_hold, 0);
}

TEST(ArenaStep, AComputerTurnedAgainWithinTenFramesKeepsItsFacing) {
    Play play;
    Player& player = play.seat(0, 60, 160, PlayerKind::Computer);
    player.turn_frames = 5;
    player.facing = 0;  // as its thinking turned it
    // The last argument is the facing from before the thinking. A turn after only 5 frames is
    // undone by restoring it, and the count goes on to 6.
    play.arena.computer_pad(0, 0, 1);
    EXPECT_EQ(player.facing, 1);
    EXPECT_EQ(player.turn_frames, 6);

    // Ten frames are enough: the new facing stands and the count starts again from 0.
    player.turn_frames = 10;
    player.facing = 0;
    play.arena.computer_pad(0, 0, 1);
    EXPECT_EQ(player.facing, 0);
    EXPECT_EQ(player.turn_frames, 0);
}

TEST(ArenaStep, TheOldTurnLimitIsAskedAtEveryTurnAndTheOldTurnFilterOnce) {
    Play play;
    Player& player = play.seat(0, 60, 160, PlayerKind::Computer);
    // Repeats the 5-frame turn from the same state each time and tells whether it was allowed,
    // that is, whether the facing stayed at 0.
    const auto turn_soon_after_another = [&] {
        player.turn_frames = 5;
        player.facing = 0;  // as its thinking turned it
        play.arena.computer_pad(0, 0, 1);
        return player.facing == 0;
    };
    // Walking right for 20 frames: short of the 24 that an easy player keeps to its way, but past the older 20.
    const auto filtered_left = [&] {
        set_filter(player, {.move_dir = 1, .move_frames = 20, .want_dir = 1, .want_frames = 0});
        u8 pad = pad::kLeft;
        play.arena.turn_player(player, pad, CpuLevel::Easy);
        return pad;
    };
    EXPECT_FALSE(turn_soon_after_another());
    // This call has to come before the variable is set, because the filter is expected to hold on
    // to the answer it got while the variable was absent.
    EXPECT_EQ(filtered_left(), 0);
    {
        // The value 0 is a number and lifts the turn limit; being set is not enough, as the last
        // block shows.
        const test::InEnvironment old_turns{"VO_ARENA_OLD_TURNS", "0"};
        EXPECT_TRUE(turn_soon_after_another());
        EXPECT_EQ(filtered_left(), 0);  // the filter keeps the answer that it had
    }
    EXPECT_FALSE(turn_soon_after_another());
    {
        const test::InEnvironment no_number{"VO_ARENA_OLD_TURNS", "old"};
        EXPECT_FALSE(turn_soon_after_another());  // set, but with no number the turn limit holds
    }
}

TEST(ArenaStep, AComputerAskingBackSoonAfterATurnIsHeldUnlessTheOldRulesLetItGo) {
    // VO_NONE is the control, under which the normal rule holds. With it, left is taken out after
    // 5 frames and let through after 10; either old rule lets it through after 5 already.
    const struct {
        const char* old_rule;
        int turn_frames;
        u8 sideways;  ///< of the pad that comes out
    } cases[]{
        {"VO_NONE", 5, 0},
        {"VO_NONE", 10, pad::kLeft},
        {"VO_ARENA_FACE_OLD", 5, pad::kLeft},
        {"VO_ARENA_WOBBLE_OLD", 5, pad::kLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.old_rule << " after " << c.turn_frames << " frames");
        // Declared before the fixture, so the switch is in force while the arena is set up and
        // until after it is gone.
        const base::SwitchOverride old_rule{c.old_rule};
        Play play;
        Player& player = play.seat(0, 60, 160, PlayerKind::Computer);
        player.facing = 1;
        set_filter(player, {.move_dir = -1,
                            .move_frames = 20,
                            .want_dir = -1,
                            .want_frames = 20});  // already walking left: the turn filter lets it by
        // The player faces right and asks for left, so only the time since its last turn can still
        // hold the request back.
        player.turn_frames = c.turn_frames;
        EXPECT_EQ(play.arena.computer_pad(0, pad::kLeft, 1) & pad::kSideways, c.sideways);
    }
}

TEST(ArenaStep, AnEasyComputerPunchesInOneWindowOfThreeAndStandsStillAWhile) {
    Play play;
    play.arena.cpu_level = CpuLevel::Easy;
    Player& player = play.seat(1, 60, 160, PlayerKind::Computer);
    player.on_ground = false;
    int punches = 0;
    for (int frame = 0; frame < 30; ++frame) {
        // computer_pad doesn't advance the frame, so the test moves it by hand; the punch window
        // depends on it.
        play.arena.frame = frame;
        punches += (play.arena.computer_pad(1, pad::kPunch, player.facing) & pad::kPunch) != 0;
    }
    EXPECT_EQ(punches, 10);  // frames 20 to 29: (2 + 1) mod 3 = 0

    player.on_ground = true;
    play.arena.frame = 240 - 97 + 44;  // the last frame of its standing still
    // Only the punch is taken out at frame 187; up still comes through.
    EXPECT_EQ(play.arena.computer_pad(1, pad::kUp | pad::kPunch, player.facing), pad::kUp);
}

TEST(ArenaStep, TheTurnFilterFollowsTheGuardAtOnce) {
    struct Case {
        const char* what;
        u8 before, after;
        Filter expected;
    };
    // The counters differ from each other and from 0, so a case shows which of them was reset and
    // which was kept.
    const Filter start{.move_dir = 1, .move_frames = 7, .want_dir = 1, .want_frames = 9};
    const Case cases[] = {
        {"left for right",
         pad::kRight,
         pad::kLeft,
         {.move_dir = -1, .move_frames = 0, .want_dir = -1, .want_frames = 0}},
        {"a stop", pad::kRight, 0, {.move_dir = 0, .move_frames = 0, .want_dir = 1, .want_frames = 9}},
        {"right kept", pad::kRight, pad::kRight | pad::kJump, start},
    };
    for (const Case& c : cases) {
        Player player;
        set_filter(player, start);
        // Compares the pad before and after the guard changed it. A reversal sets both directions
        // and clears both counts; a stop clears only the move pair and leaves the wish alone; an
        // added jump changes nothing sideways, so nothing moves.
        follow_guard(player, c.before, c.after);
        EXPECT_EQ(player.move_dir, c.expected.move_dir) << c.what;
        EXPECT_EQ(player.move_frames, c.expected.move_frames) << c.what;
        EXPECT_EQ(player.want_dir, c.expected.want_dir) << c.what;
        EXPECT_EQ(player.want_frames, c.expected.want_frames) << c.what;
    }
    // Declared after the loop, so the cases above run under the present rule. Under the old one
    // the filter ignores the guard and still believes the player walks right.
    base::SwitchOverride old{"VO_ARENA_WOBBLE_OLD"};
    Player player;
    set_filter(player, start);
    follow_guard(player, pad::kRight, pad::kLeft);
    EXPECT_EQ(player.move_dir, 1);
}

TEST(ArenaStep, TheTrapRigCreditsPlayerOneWithPlayerThreesFall) {
    base::SwitchOverride rig{"VO_TRAP_RIG", "10"};
    StepPlay play;
    play.floor(160);
    play.arena.trap_col = 20;
    play.arena.trap_width = 2;
    play.arena.trap_row = 10;
    play.arena.button_x = 150;
    play.arena.button_y = 144;
    play.arena.trap_words.assign(16, 0x8001);
    play.arena.trap_solid.assign(16, 1);
    play.seat(0, 20, 160);
    Player& victim = play.seat(2, 200, 160);
    play.run(150);
    EXPECT_EQ(victim.lives, 2);
    // The knock-out is entered in both the score and the statistics of player one, while the
    // victim's own score stays at 0.
    EXPECT_EQ(play.arena.players[0].score, 1);
    EXPECT_EQ(play.arena.stats[0].kos, 1);
    EXPECT_EQ(victim.score, 0);
}

TEST(ArenaStep, TheShakeRunsTenFrames) {
    StepPlay play;
    // Step 0 starts the shake and -1 means that none is running.
    play.arena.shake_step = 0;
    std::vector<std::pair<int, int>> offsets;
    // The tenth frame brings the offset back to 0, 0. The eleventh checks that the screen then
    // stays at rest.
    for (int frame = 0; frame < 11; ++frame) {
        play.run(1);
        offsets.push_back({arena_shake[0], arena_shake[1]});
    }
    const std::vector<std::pair<int, int>> expected{{2, 2}, {-2, -1}, {2, -2}, {-1, 2}, {1, -1}, {-1, 1},
                                                    {1, 0}, {0, 1},   {-1, 0}, {0, 0},  {0, 0}};
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(play.arena.shake_step, -1);
}

TEST(ArenaMatch, ASixtySecondMatchEndsOnFrame3780) {
    StepPlay play;
    play.floor(160);
    play.arena.time_limit = 60;
    play.arena.time_left = 60 * kFramesPerSecond;
    play.arena.countdown = kCountdownFrames;
    play.seat(0, 60, 160).score = 2;
    play.seat(1, 200, 160).score = 1;
    while (play.arena.pause == 0 && play.arena.frame < 5000) play.run(1);
    // The clock waits for the countdown: 180 frames of it plus 60 seconds of 60 frames make 3780.
    EXPECT_EQ(play.arena.frame, 3780);
    EXPECT_EQ(play.arena.round_winner, 0);
    EXPECT_EQ(play.arena.wins[0], 1);
    int ticks = 0;
    // Looking only past frame 3000 leaves out the countdown's own ticks, which use the same sound.
    for (const auto& [frame, id] : play.sounds) ticks += frame > 3000 && id == sound::kTick;
    EXPECT_EQ(ticks, 5);
}

TEST(ArenaMatch, AtTheEndOfTheClockLivesThenScoresDecide) {
    struct Case {
        const char* what;
        int lives[2];
        int scores[2];
        int winner;
    };
    const Case cases[] = {
        {"one more knock-out", {2, 2}, {1, 0}, 0},
        {"equal totals draw", {2, 2}, {1, 1}, kNobody},
        {"a life is worth more than knock-outs", {1, 2}, {9, -3}, 1},
    };
    for (const Case& c : cases) {
        Play play;
        for (int i = 0; i < 2; ++i) {
            Player& player = play.seat(i, 60.0f + 100 * i, 160);
            player.lives = c.lives[i];
            player.score = c.scores[i];
        }
        // The limit is already reached and one frame of warning is left. The first round_end_test
        // must therefore do nothing, and only after round_clocks has used up that frame may the
        // second one decide.
        play.arena.sudden_clock = kLivesRoundFrames;
        play.arena.final_clock = 1;
        play.arena.round_end_test();
        EXPECT_EQ(play.arena.pause, 0) << c.what << ": the warning still runs";
        play.arena.round_clocks();
        play.arena.round_end_test();
        EXPECT_EQ(play.arena.pause, kRoundPause) << c.what;
        EXPECT_EQ(play.arena.round_winner, c.winner) << c.what;
        // The same sound is asked for in every case, the draw included.
        EXPECT_EQ(arena_pending_sound, sound::kRoundWon) << c.what;
    }
}

TEST(ArenaMatch, TheThreeMinutesRingAndTickTenTimes) {
    Play play;
    // One frame short of the limit, so the next call to round_clocks starts the warning.
    play.arena.sudden_clock = kLivesRoundFrames - 1;
    play.arena.round_clocks();
    EXPECT_EQ(play.arena.final_clock, kWarningFrames);
    int ticks = 0;
    while (play.arena.final_clock > 0) {
        // Cleared before each call, so a frame counts only if it asked for exactly one tick and
        // nothing else. The sounds of the call that started the warning are left out.
        play.arena.sounds.clear();
        play.arena.round_clocks();
        ticks += play.arena.sounds == std::vector<u8>{sound::kTick};
    }
    EXPECT_EQ(ticks, 10);
}

TEST(ArenaMatch, ATeamWinCountsForAnEliminatedPartnerAndCanEndTheMatch) {
    Play play;
    play.arena.teams = 1;  // P1 and P2 against P3 and P4
    play.arena.best_to = 0;
    play.seat(0, 40, 160).lives = 0;
    play.seat(1, 80, 160);
    play.seat(2, 120, 160).lives = 0;
    play.seat(3, 160, 160).lives = 0;
    play.arena.round_end_test();
    EXPECT_EQ(play.arena.round_winner, 1);
    // P1 is out of lives but shares the win of its partner P2. The winner is still a single seat,
    // the survivor's.
    EXPECT_EQ(play.arena.wins, (PerPlayer<int>{1, 1, 0, 0}));
    EXPECT_EQ(play.arena.match_winner, 1) << "best to 0 counts as 1";
    EXPECT_EQ(play.arena.pause, kMatchPause);

    Play draw;
    // With nobody left standing the round is a draw and no seat gains a win.
    draw.seat(0, 40, 160).lives = 0;
    draw.seat(1, 80, 160).lives = 0;
    draw.arena.round_end_test();
    EXPECT_EQ(draw.arena.round_winner, kNobody);
    EXPECT_EQ(draw.arena.wins, (PerPlayer<int>{}));
}

TEST(ArenaMatch, TheMatchOverScreenRestartsByItselfOnlyWithoutPeople) {
    for (const PlayerKind kind : {PlayerKind::Computer, PlayerKind::Human}) {
        StepPlay play;
        play.seat(0, 40, 160, kind);
        play.seat(1, 80, 160, PlayerKind::Computer);
        play.arena.match_winner = 0;
        play.arena.wins[0] = 3;
        // One frame of pause is left, so a single step opens the match-over screen.
        play.arena.pause = 1;
        play.run(1);
        ASSERT_TRUE(play.arena.match_over);
        EXPECT_EQ(play.sounds[1], sound::kMatchOver);
        int restarted = 0;
        for (int frame = 1; frame <= 900 && restarted == 0; ++frame) {
            play.arena.step(play.machine, {});
            if (!play.arena.match_over) restarted = frame;
        }
        // With only computers the match restarts on the 781st frame after the screen opened and
        // the wins return to 0. One human is enough to keep the screen, and the 3 wins, for all
        // 900 frames.
        EXPECT_EQ(restarted, kind == PlayerKind::Computer ? 781 : 0);
        EXPECT_EQ(play.arena.wins[0], kind == PlayerKind::Computer ? 0 : 3);
    }
}

TEST(ArenaMatch, OnTheMatchOverScreenAPressSkipsThenChoosesAndConfirms) {
    StepPlay play;
    play.seat(0, 40, 160);
    play.seat(1, 80, 160, PlayerKind::Computer);
    play.arena.match_winner = 1;
    play.arena.pause = 1;
    play.run(1);
    // The empty frame afterwards releases the button, so the next call counts as a new press. Each
    // call therefore takes two frames.
    const auto press = [&](u8 pad) {
        play.run(1, {pad, 0, 0, 0});
        play.run(1);
    };
    play.run(5, {kButton1, 0, 0, 0});  // held since before the screen: not a press
    play.run(1);
    press(kButton1);  // frames 7 and 8: too early
    EXPECT_EQ(play.arena.over_frame, 8);
    play.run(12);
    press(kButton1);
    // The count was at 20 before this press, so two ordinary frames would have made it 22.
    // Reaching 181 shows that the press skipped ahead.
    EXPECT_EQ(play.arena.over_frame, 181);
    press(pad::kRight);
    EXPECT_EQ(play.arena.choice, kEndMatch);
    // Button 2 confirms the choice made with right, which here is to leave.
    press(kButton2);
    EXPECT_TRUE(play.arena.leave);
}

TEST(ArenaMatch, TheNextRoundTriesTheFourSeedsAfterThisOnesWithTheSameLineUp) {
    Play play;
    play.seat(0, 40, 160, PlayerKind::Computer);
    play.seat(2, 80, 160);
    // The seeds tried wrap around: 0xFFFFFFFF comes first, then 0, then 1.
    play.arena.seed = 0xFFFFFFFE;
    std::vector<u32> tried;
    const auto fails_twice = [&](u32 seed, const PerPlayer<PlayerKind>& kinds, std::string& error) {
        EXPECT_EQ(kinds,
                  (PerPlayer<PlayerKind>{PlayerKind::Computer, PlayerKind::None, PlayerKind::Human, PlayerKind::None}));
        tried.push_back(seed);
        // A failed start may already have written its seed into the arena, and the callback
        // imitates that.
        play.arena.seed = seed;
        error = "no stage";
        // The third try succeeds, so the fourth seed is never asked for and only two failures are
        // reported.
        return tried.size() == 3;
    };
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(play.arena.start_next_round(fails_twice));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "arena: round on seed 4294967295 didn't start (no stage)\n"
              "arena: round on seed 0 didn't start (no stage)\n");
    EXPECT_EQ(tried, (std::vector<u32>{0xFFFFFFFF, 0, 1}));

    tried.clear();
    play.arena.seed = 7;
    EXPECT_FALSE(play.arena.start_next_round([&](u32 seed, const PerPlayer<PlayerKind>&, std::string&) {
        tried.push_back(seed);
        // Were the next seed taken from the arena after each failure, the second try would be
        // 1001. The tries must count from the seed at the outset, 7, and give up after four.
        play.arena.seed = 1000;
        return false;
    }));
    EXPECT_EQ(tried, (std::vector<u32>{8, 9, 10, 11}));
}

}  // namespace
}  // namespace game
