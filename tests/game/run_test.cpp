// A whole randomizer run on the test cartridge, each stage won by writing the game's state.
#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "base/log.h"
#include "game/state_file.h"
#include "randomizer/build_stage.h"
#include "randomizer/level/unpack.h"
#include "randomizer/schedule.h"
#include "support/game.h"

namespace {

using ram::Mode;

// Not free to change: with this seed stages 0, 2 and 8 must be buildable, and some stage must have
// a boat of more than 16 screens, or tests below fail.
constexpr u32 kSeed = 15;
// Stages 0 to 8 are ordinary ones, and index 9, equal to the length, is the finale.
constexpr int kLength = 9;

std::mutex log_mutex;
std::vector<std::string> log_lines;

// The sink is a plain function that knows no LogCapture, so the lines go to a global list, under
// the mutex that run_lines takes too.
void keep_line(const char* message) {
    const std::lock_guard lock{log_mutex};
    log_lines.push_back(message);
}

/// Collects the run's log lines while it lives.
struct LogCapture {
    LogCapture() {
        // Cleared before the sink is set, so that lines of an earlier capture cannot mix with this
        // one's.
        log_lines.clear();
        base::set_log_sink(keep_line);
    }
    ~LogCapture() { base::set_log_sink(nullptr); }

    std::vector<std::string> run_lines() const {
        const std::lock_guard lock{log_mutex};
        std::vector<std::string> lines;
        for (const std::string& line : log_lines) {
            if (line.starts_with("zanthor:")) lines.push_back(line);
        }
        return lines;
    }
};

u8 state_of(const game::Game& game) { return game.machine.ram_at(ram::kGameState); }

/// Steps until the game plays and the hero answers the pad.
bool play_on(game::Game& game) {
    // The state is tested before each step, so a game that already plays is not moved on. Callers
    // that want a new stage must first write another state, as win_stage does. After 1200 frames
    // without success the answer is false.
    for (int frame = 0; frame < 1200; ++frame) {
        if (state_of(game) == ram::running(Mode::Play) && test::hero_byte(game.machine, ram::entity::kState) < 15)
            return true;
        test::hold(game, 0);
    }
    return false;
}

/// From the title into stage 0.
std::unique_ptr<game::Game> run_at_its_start(int lives = 5) {
    // Holds button 1 until the level start is entered, for at most 1000 frames, then waits for
    // play. The result is null if play is not reached, so tests assert it before use.
    auto game = test::new_game();
    game->start_run(kSeed, false, {.run_length = kLength, .run_lives = lives});
    for (int frame = 0; frame < 1000 && state_of(*game) != ram::entering(Mode::LevelStart); ++frame) {
        test::hold(*game, tss::pad::kButton1);
    }
    return play_on(*game) ? std::move(game) : nullptr;
}

// Writes the won state into RAM and lets the game go on from there to play in the next stage. A
// failed ASSERT leaves only this function, not the calling test, so callers check the stage
// afterwards.
void win_stage(game::Game& game) {
    game.machine.ram_at(ram::kGameState) = ram::entering(Mode::LevelWon);
    ASSERT_TRUE(play_on(game));
}

// The stages are indexed by stage number with the finale last, and there is one log line for each,
// built or not.
struct Expected {
    std::vector<std::shared_ptr<const stagegen::StageMade>> stages;
    std::vector<std::string> lines;
};

/// The stages as the run should meet them: a failed one is told and passed over.
const Expected& expected() {
    // Built once and shared by the tests, as making ten stages is work. The stages come straight
    // from make_stage and the untouched image, so they do not depend on the run under test; a test
    // that wants a changed one must copy it.
    static const Expected stages = [] {
        Expected made;
        const Bytes untouched = test::new_game()->untouched_rom;
        for (int stage = 0; stage <= kLength; ++stage) {
            made.stages.push_back(stagegen::make_stage(untouched, kSeed, stage, kLength));
            const stagegen::StageMade& one = *made.stages.back();
            const std::string text = one.ok ? one.info.description : one.error;
            // Stages count from 0 but are told from 1: index 3 is logged as stage 4. A failed
            // stage gives its error without the seed, and a failed finale has a wording of its
            // own.
            if (one.ok)
                made.lines.push_back(base::format("zanthor: stage %d (seed %u): %s", stage + 1, kSeed, text.c_str()));
            else if (stage < kLength)
                made.lines.push_back(base::format("zanthor: stage %d: %s", stage + 1, text.c_str()));
            else
                made.lines.push_back("zanthor: the finale: " + text);
        }
        return made;
    }();
    return stages;
}

/// The stage that the game plays, as RAM, the image and the facts tell it.
testing::AssertionResult plays_stage(const game::Game& game, int stage) {
    const stagegen::StageMade& made = *expected().stages[stage];
    // The one stage that is played although it was not built is the finale, in slot 16 with the
    // untouched image.
    const int slot = made.ok ? made.info.level_slot : 16;
    // The stage is kept in RAM with the top bit set, so that stage 0 reads 0x80 and differs from
    // the 0 found there after the run.
    if (game.machine.ram_at(ram::kRunStage) != (stage | 0x80)) return testing::AssertionFailure() << "RAM's stage";
    if (game.run.stage != stage) return testing::AssertionFailure() << "installed stage " << game.run.stage;
    if (game.machine.ram_at(ram::kLevel) != slot) return testing::AssertionFailure() << "level";
    if (game.run.facts.level_slot != slot) return testing::AssertionFailure() << "facts";
    const Bytes& image = made.ok ? made.rom : game.untouched_rom;
    if (!std::equal(image.begin() + 0x20000, image.end(), game.machine.rom.begin() + 0x20000))
        return testing::AssertionFailure() << "layout bank";
    return testing::AssertionSuccess();
}

/// The stage that the run moves on to from `stage`.
int next_stage(int stage) {
    // Moves on by at least one, then past stages that were not built: if 4 failed, 3 leads to 5.
    // It stops at the finale, built or not.
    do ++stage;
    while (stage < kLength && !expected().stages[stage]->ok);
    return stage;
}

}  // namespace

TEST(Run, EveryStageIsLoggedOnceInOrderAndTheFinaleLeavesTheUntouchedImage) {
    const LogCapture capture;
    const auto game = run_at_its_start();
    ASSERT_TRUE(game);
    // The schedule's first stage might itself have failed, and then the run starts at the next one
    // that was built.
    int stage = expected().stages[0]->ok ? 0 : next_stage(0);
    for (;;) {
        ASSERT_TRUE(plays_stage(*game, stage)) << stage;
        if (stage == kLength) break;
        win_stage(*game);
        stage = next_stage(stage);
    }
    // win_stage would wait for play to resume, but after the finale the run ends instead. So the
    // state is written by hand and the game stepped until the record goes off, for at most 600
    // frames.
    game->machine.ram_at(ram::kGameState) = ram::entering(Mode::LevelWon);
    for (int frame = 0; frame < 600 && game->run.record.on; ++frame) test::hold(*game, 0);
    EXPECT_FALSE(game->run.record.on);
    EXPECT_EQ(game->machine.ram_at(ram::kLevel), 17);
    EXPECT_EQ(game->machine.ram_at(ram::kRunStage), 0);
    EXPECT_TRUE(game->machine.rom == game->untouched_rom);
    // Comparing the whole list catches a missing line, a repeated one and a wrong order alike.
    EXPECT_EQ(capture.run_lines(), expected().lines);
}

TEST(Run, ALostLifeALoadedStateAndARewindKeepTheirStage) {
    const auto game = run_at_its_start();
    ASSERT_TRUE(game);
    int stage = expected().stages[0]->ok ? 0 : next_stage(0);
    win_stage(*game);
    stage = next_stage(stage);

    const u8 lives = game->machine.ram_at(ram::kLives);
    game->machine.ram_at(ram::kGameState) = ram::entering(Mode::LifeLost);
    ASSERT_TRUE(play_on(*game));
    EXPECT_EQ(game->machine.ram_at(ram::kLives), lives - 1);
    EXPECT_TRUE(plays_stage(*game, stage));

    // Taken in the earlier stage and restored in the later one, so the stage installed in the game
    // must change back along with RAM.
    const Bytes state = game::state_bytes(*game);
    win_stage(*game);
    const int later = next_stage(stage);
    ASSERT_TRUE(plays_stage(*game, later));
    ASSERT_EQ(game::restore_state_bytes(*game, state), game::StateResult::Ok);
    EXPECT_TRUE(plays_stage(*game, stage));
    // The stage must also hold while the game goes on, not just right after the restore.
    test::hold(*game, 0, 30);
    EXPECT_TRUE(plays_stage(*game, stage));

    win_stage(*game);
    ASSERT_TRUE(plays_stage(*game, later));
    // The rewind passes through frames between the stages, so both the stage number and the
    // playing state are asked for. If the recording runs out first, the loop ends and the check
    // after it fails.
    const auto back_in = [&] {
        return game->machine.ram_at(ram::kRunStage) == (stage | 0x80) && state_of(*game) == ram::running(Mode::Play);
    };
    while (!back_in() && game->rewind_step()) {
    }
    EXPECT_TRUE(plays_stage(*game, stage));
    test::hold(*game, 0, 30);
    EXPECT_TRUE(plays_stage(*game, stage));
}

TEST(Run, TheChosenLivesOutlastEveryStageAndTheGamesOwnContinueGoesOnInTheSameStage) {
    // The lives are brought into the range 1 to 9: 0 becomes 1 and 12 becomes 9.
    for (const auto& [asked, kept] : {std::pair{1, 1}, {0, 1}, {12, 9}}) {
        SCOPED_TRACE(asked);
        const auto game = run_at_its_start(asked);
        ASSERT_TRUE(game);
        int stage = expected().stages[0]->ok ? 0 : next_stage(0);
        EXPECT_EQ(game->machine.ram_at(ram::kLives), kept);
        win_stage(*game);
        stage = next_stage(stage);
        ASSERT_TRUE(plays_stage(*game, stage));
        EXPECT_EQ(game->machine.ram_at(ram::kLives), kept);
        // With more lives left, a lost one would not lead to the offer to go on, which the rest of
        // the test needs.
        if (kept > 1) continue;

        // With the last life gone the game offers to go on, and going on is the game's own: its own count of lives.
        game->machine.ram_at(ram::kGameState) = ram::entering(Mode::LifeLost);
        test::hold(*game, 0, 150);
        ASSERT_EQ(state_of(*game), ram::running(Mode::LifeLost));
        for (int frame = 0; frame < 100 && state_of(*game) != ram::entering(Mode::Play); ++frame) {
            test::hold(*game, tss::pad::kButton1);
        }
        ASSERT_TRUE(play_on(*game));
        EXPECT_TRUE(game->run.record.on);
        EXPECT_TRUE(plays_stage(*game, stage));
        // Going on gives the game's own 3 lives, not the 1 that was chosen for the run, while the
        // record stays on and the stage stays the same.
        EXPECT_EQ(game->machine.ram_at(ram::kLives), 3);
    }
}

TEST(Run, ALongBoatStageDivesIntoItsOwnSeaAndLoadsItsLists) {
    const auto game = run_at_its_start();
    ASSERT_TRUE(game);
    int stage = expected().stages[0]->ok ? 0 : next_stage(0);
    // Skips ahead to the first stage whose boat has at least 17 screens, as the field holds the
    // count less one. If there were none the loop would end at the finale.
    while (stage < kLength && expected().stages[stage]->info.boat_screens_less_one < 16) {
        win_stage(*game);
        stage = next_stage(stage);
    }
    ASSERT_TRUE(plays_stage(*game, stage));
    ASSERT_EQ(game->runner, recomp::Runner::Blocks);
    const stagegen::StageMade& made = *expected().stages[stage];
    const int sea_lists = stagegen::at_least_16(made.info.screens);  // the boat's own come first
    ASSERT_GT(sea_lists, 16);

    for (int frame = 0;
         frame < 3000 && test::hero_byte(game->machine, ram::entity::kState) != test::hero_state::kSwimming; ++frame) {
        // A text box needs fresh presses, so button 2 is held on odd frames only and let go
        // between them. At other times the hero walks right until he swims.
        test::hold(*game,
                   frame % 2 && ram::mode_of(state_of(*game)) == Mode::TextBox ? tss::pad::kButton2 : tss::pad::kRight);
    }
    ASSERT_EQ(game->machine.ram_at(ram::kScreenRow), 1);
    const int column = game->machine.ram_at(ram::kScreenColumn);
    test::hold(*game, 0, 2);

    // The creatures of the two sea screens in view, as their lists place them.
    std::multiset<std::pair<int, int>> shown, listed;
    for (int slot = 0; slot < ram::entity::kGeneralCount; ++slot) {
        const u16 at = ram::kGeneralSlots + ram::entity::kSize * slot;
        // A slot whose first byte is 0 is empty; otherwise that byte is the creature's kind.
        if (game->machine.ram_at(at) != 0)
            shown.insert({game->machine.ram_at(at), game->machine.ram_at(at + ram::entity::kY)});
    }
    // The view can straddle two screens, so the lists of the hero's column and of the one after it
    // are joined. With column 2, for example, these are sea_lists + 2 and sea_lists + 3.
    for (const int list : {sea_lists + column, sea_lists + column + 1}) {
        for (const auto& entry : stagegen::screen_entries(stagegen::level_list(made.rom, 9, list))) {
            listed.insert({entry.kind, entry.y});
        }
    }
    EXPECT_FALSE(shown.empty());
    // Multisets count equal creatures separately and ignore the order of the slots. Only kind and
    // height are compared, not the position across.
    EXPECT_EQ(shown, listed);
}

TEST(Run, AStageIsKnownByTheSlotThatItWasBuiltIn) {
    // A castle made of a land stage, as VO_CASTLE_STAGE makes it, plays in the castle's slot, not the schedule's.
    const auto game = test::new_game();
    game->start_run(kSeed, false, {.run_length = kLength});
    // A copy, because the stages in expected() are shared with the other tests.
    auto made = std::make_shared<stagegen::StageMade>(*expected().stages[0]);
    ASSERT_TRUE(made->ok);
    ASSERT_NE(made->info.level_slot, stagegen::kCastleSlot);
    made->info.level_slot = stagegen::kCastleSlot;
    // Put among the recent stages before the run reaches stage 0, so that the run finds this one
    // in place of the schedule's.
    game->run.recent.push_back(made);
    for (int frame = 0; frame < 1000 && state_of(*game) != ram::entering(Mode::LevelStart); ++frame) {
        test::hold(*game, tss::pad::kButton1);
    }
    ASSERT_TRUE(play_on(*game));
    EXPECT_EQ(game->machine.ram_at(ram::kLevel), stagegen::kCastleSlot);
    win_stage(*game);
    EXPECT_EQ(game->run.stage, next_stage(0));
    EXPECT_TRUE(plays_stage(*game, next_stage(0)));
}

TEST(Run, AStageThatWasNotBuiltIsPassedOverAndAFinaleThatWasNotIsTheGamesOwn) {
    const auto game = test::new_game();
    game->start_run(kSeed, false, {.run_length = kLength});
    // Plants a failed copy of a stage among the run's recent ones. It has to be called before the
    // run moves on to that stage.
    const auto not_built = [&](int stage) {
        auto made = std::make_shared<stagegen::StageMade>(*expected().stages[stage]);
        made->ok = false;
        made->error = "no room";
        game->run.recent.push_back(made);
    };
    // The test relies on these three having been built: it starts in 0, expects 2 after the
    // planted failure of 1, and later jumps to the last before the finale.
    ASSERT_TRUE(expected().stages[0]->ok && expected().stages[2]->ok && expected().stages[kLength - 1]->ok);
    not_built(1);
    for (int frame = 0; frame < 1000 && state_of(*game) != ram::entering(Mode::LevelStart); ++frame) {
        test::hold(*game, tss::pad::kButton1);
    }
    ASSERT_TRUE(play_on(*game));
    ASSERT_TRUE(plays_stage(*game, 0));
    win_stage(*game);
    EXPECT_TRUE(plays_stage(*game, 2));

    // On to the last stage before the finale, as a loaded state would go there.
    game->machine.ram_at(ram::kRunStage) = (kLength - 1) | 0x80;
    game->machine.ram_at(ram::kLevel) = expected().stages[kLength - 1]->info.level_slot;
    // One step is enough for the run to notice the stage written into RAM and install it.
    test::hold(*game, 0);
    ASSERT_TRUE(plays_stage(*game, kLength - 1));
    not_built(kLength);
    win_stage(*game);
    // Unlike stage 1, a failed finale is not passed over: the run still counts it as stage 9, so
    // RAM holds 0x89, but plays it from the untouched image.
    EXPECT_EQ(game->machine.ram_at(ram::kRunStage), kLength | 0x80);
    EXPECT_EQ(game->run.stage, kLength);
    EXPECT_EQ(game->machine.ram_at(ram::kLevel), stagegen::kFinaleSlot);
    EXPECT_EQ(game->run.facts.level_slot, stagegen::kFinaleSlot);
    EXPECT_TRUE(game->machine.rom == game->untouched_rom);
}
