// The quick save and load, with the pictures built on a second core: each shows the game a turn after it was begun.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "base/file.h"
#include "core/machine_state.h"
#include "core/ram_map.h"
#include "game/state_file.h"
#include "gfx/recording_device.h"
#include "support/files.h"
#include "support/game.h"

namespace {

/// Several of the game's frames to a turn, as on a slow machine.
constexpr int kFramesPerTurn = 3;
constexpr int kTurns = 12;

tss::MachineState state_of(const tss::Machine& machine) {
    tss::MachineState state;
    tss::capture_state(machine, state);
    return state;
}

struct Shell {
    test::TempFolder folder;
    gfx_test::RecordingDevice device;
    std::unique_ptr<app::App> app = std::make_unique<app::App>();
    int turn = 0;

    bool start() {
        app->folders.data = folder.path();
        std::string error;
        game::Game& game = app->game;
        game.build_in_step = false;
        if (!app->renderer.init(device, error) || !game.install_rom(test::cartridge(), error)) return false;
        game.machine.quiet = true;
        if (!test::start_level(game.machine, 2)) return false;
        game.machine.quiet = false;
        app::start_pictures(app->pictures);
        return true;
    }
    ~Shell() { app->renderer.release(); }

    /// One turn: the frames, then the picture that the worker finished and the start of the next, which is done by
    /// the next turn unless the worker is left `busy`. Gives the machine as this turn's picture was begun.
    tss::MachineState play_turn(bool busy = false) {
        test::hold(app->game, test::restless_pads(turn++), kFramesPerTurn);
        const tss::MachineState begun = state_of(app->game.machine);
        app->pictures.new_frame = true;
        app->take_picture();
        if (!busy) app->pictures.worker->wait_idle();
        return begun;
    }
};

/// What a game record makes of the file: the machine it loads, and its picture after the frames of a turn.
struct Replay {
    tss::MachineState loaded;
    std::unique_ptr<game::Game> game = test::new_game();

    Replay(const std::string& path, const game::Game& like, int turn) {
        EXPECT_EQ(game::load_state(*game, path), game::StateResult::Ok);
        loaded = state_of(game->machine);
        game->view_width = like.view_width;
        game->inputs.widescreen = like.inputs.widescreen;
        test::hold(*game, test::restless_pads(turn), kFramesPerTurn);
        game->refresh_inputs();
        game->build_frame();
    }
};

TEST(QuickState, TheQuickSaveKeepsThePictureOnShowAndTheLoadShowsNoPictureOfTheGameLeftBehind) {
    Shell shell;
    ASSERT_TRUE(shell.start());
    if (!shell.app->pictures.worker) GTEST_SKIP() << "one core: each picture is built in the turn of its frames";
    std::vector<tss::MachineState> begun;
    for (int turn = 0; turn < kTurns; ++turn) begun.push_back(shell.play_turn(turn == kTurns - 1));

    // The player sees the picture begun a turn ago; the next one is being built.
    app::quicksave(*shell.app);
    const std::string path = shell.folder.path("quicksave.state");
    const tss::MachineState& shown = begun[kTurns - 2];
    ASSERT_FALSE(shown == state_of(shell.app->game.machine));
    const Replay saved{path, shell.app->game, shell.turn};
    EXPECT_TRUE(saved.loaded == shown) << "saved frame " << saved.loaded.vdp.frame_number << ", shown "
                                       << shown.vdp.frame_number;

    shell.app->pictures.worker->wait_idle();
    for (int turn = 0; turn < 5; ++turn) shell.play_turn(turn == 4);
    app::quickload(*shell.app);
    EXPECT_TRUE(state_of(shell.app->game.machine) == saved.loaded);
    // The first picture after the load is the loaded game's, as a game record that loads the file makes it.
    shell.turn = kTurns;
    const u32 before_load = shell.app->renderer.last.number;
    for (int turn = 0; turn < 3 && shell.app->renderer.last.number == before_load; ++turn) shell.play_turn();
    const gfx::Picture& next = shell.app->renderer.last;
    const render::Frame& made = *saved.game->current;
    EXPECT_EQ(next.number, made.number) << "the picture of the game before the load was " << before_load;
    EXPECT_EQ(render::sprite_digest(next.sprites), render::sprite_digest(made.sprites));
    EXPECT_EQ(std::pair(next.cam_x, next.cam_y), std::pair(made.cam_x, made.cam_y));
}

TEST(QuickState, ATitleOnShowIsNeverSavedOverThePlayersGame) {
    Shell shell;
    ASSERT_TRUE(shell.start());
    if (!shell.app->pictures.worker) GTEST_SKIP() << "one core: each picture is built in the turn of its frames";
    for (int turn = 0; turn < 3; ++turn) shell.play_turn();

    // The picture on show was begun on the title, and the game has gone into play since.
    u8& state = shell.app->game.machine.ram_at(ram::kGameState);
    const u8 playing = state;
    state = ram::running(ram::Mode::Title);
    shell.app->pictures.new_frame = true;
    shell.app->take_picture();
    state = playing;
    shell.app->pictures.worker->wait_idle();
    shell.play_turn(true);

    app::quicksave(*shell.app);
    const auto loaded = test::new_game();
    const game::StateResult result = game::load_state(*loaded, shell.folder.path("quicksave.state"));
    ASSERT_TRUE(result == game::StateResult::Ok || result == game::StateResult::Missing);
    if (result == game::StateResult::Ok) {
        EXPECT_FALSE(ram::on_title(loaded->machine.ram_at(ram::kGameState))) << "the file holds the title";
    }
}

}  // namespace
