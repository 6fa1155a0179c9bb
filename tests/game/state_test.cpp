/*
 * Checks that a game can be saved, restored and rewound without any drift. The tests play a game
 * record with input that depends on the frame number alone, take its state as a file or as bytes,
 * play on, then go back and compare. One hash over the state bytes and the picture stands for the
 * whole game in most comparisons, while the timer and the lives display are read from an overlay.
 * Damaged, foreign and forged files are made by editing state bytes, and where such a file must
 * get past the check, it is computed anew first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "base/file.h"
#include "base/fnv.h"
#include "base/switch.h"
#include "game/state_file.h"
#include "support/game.h"

using game::StateResult;

namespace {

/// Of the game's whole state and its picture.
u64 fingerprint(const game::Game& game) {
    const auto& picture = game.machine.vdp.picture;
    // The hash of the state is the starting value for the hash of the picture, so a difference in
    // either changes the result. Taking sizeof as the length needs a picture that holds its pixels
    // in itself, as std::array does.
    return base::fnv1a({reinterpret_cast<const u8*>(picture.data()), sizeof picture},
                       base::fnv1a(game::state_bytes(game)));
}

// The samples are cleared first, so the returned sound is that of these frames alone. The input
// starts again from frame 0 at each call, so two calls from equal states with equal counts must
// give equal results.
std::pair<u64, tss::Samples> play_on(game::Game& game, int frames) {
    game.machine.samples.clear();
    for (int frame = 0; frame < frames; ++frame) game.step_frame(test::restless_pads(frame), 0, false);
    return {fingerprint(game), game.machine.samples};
}

/// Gives an edited state file the check that it now needs.
/// The HUD values that a picture of the game as it stands would carry.
render::Overlay hud_of(const game::Game& game) {
    render::Overlay overlay;
    game.fill_hud(overlay, true);
    return overlay;
}

// The check covers all but the last 16 bytes and goes into the last 8, lowest byte first; the 8
// bytes between are left as they are. In a file of 100 bytes it is taken over bytes 0 to 83 and
// written to 92 to 99. A file under 16 bytes would make the subtraction wrap.
void seal(Bytes& file) {
    u64 check = base::fnv1a(ByteSpan(file).first(file.size() - 16));
    for (std::size_t at = file.size() - 8; at < file.size(); ++at, check >>= 8) file[at] = static_cast<u8>(check);
}

}  // namespace

TEST(States, ALoadedStatePlaysOnTheSameInAnotherRecord) {
    const test::TempFolder folder;
    const auto first = test::game_in_level(2), second = test::new_game();
    first->view_width = second->view_width = 688;
    play_on(*first, 150);
    ASSERT_EQ(game::save_state(*first, folder.path("quicksave.state")), StateResult::Ok);
    const auto expected = play_on(*first, 200);
    for (game::Game* game : {first.get(), second.get()}) {
        ASSERT_EQ(game::load_state(*game, folder.path("quicksave.state")), StateResult::Ok);
        // A load drops the rewind history: even the record that has just played 350 frames can't
        // step back from here.
        EXPECT_FALSE(game->rewind_step());
        EXPECT_TRUE(play_on(*game, 200) == expected);
    }
}

TEST(States, FailuresAreNamedAndChangeNothing) {
    const test::TempFolder folder;
    const auto game = test::game_in_level(2);
    const Bytes file = game::state_bytes(*game);
    // Playing on moves the game away from the file's state, so a refused restore that had copied
    // some of it would show in the last fingerprint.
    test::hold(*game, tss::pad::kRight, 10);
    const u64 before = fingerprint(*game);

    EXPECT_EQ(game::load_state(*game, folder.path("none")), StateResult::Missing);
    EXPECT_EQ(game::save_state(*game, folder.path("no/folder")), StateResult::CannotWrite);
    // Tries each of the first 64 bytes, then every 331st: 64, 395, 726 and so on. The same number
    // serves as the length of a cut-off file, beginning with an empty one.
    for (std::size_t at = 0; at < file.size(); at += at < 64 ? 1 : 331) {
        Bytes garbled = file;
        garbled[at] ^= 1;
        EXPECT_EQ(game::restore_state_bytes(*game, garbled), StateResult::Damaged);
        EXPECT_EQ(game::restore_state_bytes(*game, ByteSpan(file).first(at)), StateResult::Damaged);
    }
    Bytes foreign = file;
    foreign[8] ^= 1;  // the first digit of the ROM's SHA-1
    // Without a new check this file would count as damaged, as the loop above shows for the same
    // byte, and the ROM would not be what refuses it.
    seal(foreign);
    EXPECT_EQ(game::restore_state_bytes(*game, foreign), StateResult::OtherRom);
    EXPECT_EQ(fingerprint(*game), before);
}

TEST(States, AForgedStateIsRefusedOrHarmless) {
    const auto game = test::game_in_level(2);
    game->view_width = 688;
    const Bytes file = game::state_bytes(*game);
    for (u32 seed = 1; seed <= 40; ++seed) {
        Bytes forged = file;
        std::minstd_rand random(seed);
        constexpr std::size_t kRunRecordAndCheck = 9 + 16;
        // Leaves the first 48 bytes and the last 25 alone, so the damage falls on the state
        // between them. The fixed seeds give the same forgeries on each run.
        for (int i = 0; i < 3000; ++i) forged[48 + random() % (file.size() - 48 - kRunRecordAndCheck)] = random();
        seal(forged);
        // Nothing is compared: a forgery may be refused, and one that is accepted has to get
        // through two frames. The next seed starts from whatever that left.
        if (game::restore_state_bytes(*game, forged) == StateResult::Ok) test::hold(*game, 0, 2);
    }
}

TEST(Rewind, RetracesEveryFrameOfItsWholeDepth) {
    const auto game = test::game_in_level(2);
    game->view_width = 688;
    std::vector<u64> history;
    for (int frame = 0; frame < 1500; ++frame) {
        test::hold(*game, test::restless_pads(frame));
        history.push_back(fingerprint(*game));
    }
    for (int back = 1; back <= 1440; ++back) {
        const u32 shown = game->machine.vdp.frame_number;
        ASSERT_TRUE(game->rewind_step());
        // history[1499] is the present, so one step back gives entry 1498 and the 1440th gives
        // entry 59.
        ASSERT_EQ(fingerprint(*game), history[1499 - back]) << back;
        ASSERT_EQ(game->machine.vdp.frame_number, shown - 1);
    }
    EXPECT_TRUE(game->machine.samples.empty());
    EXPECT_EQ(hud_of(*game).hud.rewind_mark, 1);
    EXPECT_FALSE(game->rewind_step());
    EXPECT_EQ(hud_of(*game).hud.rewind_mark, 2);

    // The game now stands just after frame 59, so input resumes with frame 60 and has to arrive at
    // the same entry 299 as the first time.
    for (int frame = 60; frame < 300; ++frame) test::hold(*game, test::restless_pads(frame));
    EXPECT_EQ(fingerprint(*game), history[299]);
    EXPECT_EQ(hud_of(*game).hud.rewind_mark, 0);
}

TEST(Timer, CountsFramesOfPlayAndFollowsRewindAndStates) {
    const auto title = test::new_game(), game = test::game_in_level(2);
    title->timer_on = game->timer_on = true;
    test::hold(*title, 0, 100);
    EXPECT_EQ(hud_of(*title).timer, "");

    test::hold(*game, 0, 120);
    const Bytes state = game::state_bytes(*game);
    // 120 frames / 59.922743 = 2.003 s; after 30 steps back, 90 frames make 1.502 s.
    EXPECT_EQ(hud_of(*game).timer, "0:02.00");
    for (int frame = 0; frame < 30; ++frame) game->rewind_step();
    EXPECT_EQ(hud_of(*game).timer, "0:01.50");
    game::restore_state_bytes(*game, state);
    EXPECT_EQ(hud_of(*game).timer, "0:02.00");
    // Minutes run on past 59 and are not carried into hours.
    EXPECT_EQ(game::timer_text({.frames = 216'000}), "60:04.64");  // 216,000 / 59.922743 = 3,604.641 s
}

TEST(States, ARestoreTellsThePicturesWhatToForget) {
    const auto game = test::game_in_level(2);
    const Bytes file = game::state_bytes(*game);
    for (const bool keep_builder : {false, true}) {
        const base::SwitchOverride keep("VO_LOAD_KEEP_BUILDER", keep_builder ? std::optional{"1"} : std::nullopt);
        const std::array before{game->tracker_resets, game->builder_remakes, game->frame_invalidations};
        ASSERT_EQ(game::restore_state_bytes(*game, file), StateResult::Ok);
        // A restore may reset the tracker more than once, but the two counts below have to match
        // exactly.
        EXPECT_GT(game->tracker_resets, before[0]);
        EXPECT_EQ(game->builder_remakes, before[1] + (keep_builder ? 0 : 1));
        EXPECT_EQ(game->frame_invalidations, before[2] + 1);
    }
    const int remakes = game->builder_remakes;
    game->reset();
    EXPECT_EQ(game->builder_remakes, remakes + 1);
}

/// A state saved in play, and one saved on the map before a run's stage, each loaded some frames later.
TEST(States, AfterALoadTheHudComesBackWithTheThirdPictureOfPlay) {
    const auto run_on_its_map = [] {
        auto game = test::new_game();
        game->start_run(15, false, {.run_length = 6, .run_lives = 3});
        for (int frame = 0;
             frame < 1000 && ram::mode_of(game->machine.ram_at(ram::kGameState)) != ram::Mode::LevelStart; ++frame)
            test::hold(*game, tss::pad::kButton1);
        return game;
    };
    // Captures the lambda above by reference, so it must not outlive this test body.
    const auto run_in_play = [&] {
        auto game = run_on_its_map();
        for (int frame = 0; frame < 1000 && game->machine.ram_at(ram::kGameState) != ram::running(ram::Mode::Play);
             ++frame)
            test::hold(*game, 0);
        test::hold(*game, 0, 60);
        return game;
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<game::Game>()> make;
    } cases[]{
        {"in play", [] { return test::game_in_level(2); }},
        {"in a run's play", run_in_play},
        {"on a run's map", run_on_its_map},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto game = c.make();
        ASSERT_TRUE(game);
        game->view_width = 688;
        game->inputs.hud = true;
        game->build_in_step = true;
        const Bytes state = game::state_bytes(*game);
        test::hold(*game, tss::pad::kRight, 100);
        ASSERT_EQ(game::restore_state_bytes(*game, state), StateResult::Ok);

        // One character for each frame: whether its picture shows the lives, and whether the game
        // is in play.
        std::string shown, playing;
        for (int frame = 0; frame < 400; ++frame) {
            test::hold(*game, 0);
            shown += game->current->overlay.lives_on ? '1' : '0';
            playing += game->machine.ram_at(ram::kGameState) == ram::running(ram::Mode::Play) ? '1' : '0';
        }
        const std::size_t play = playing.find('1');
        ASSERT_NE(play, std::string::npos);
        // If playing reads 0001111, shown has to read 0000011: two pictures of play without the
        // lives, then the lives in each one to the end.
        EXPECT_EQ(shown.find('1'), play + 2) << shown;
        EXPECT_EQ(shown.find('0', play + 2), std::string::npos) << shown;
    }
}
