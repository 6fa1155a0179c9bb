// The title menu's line, and starting the game from it.
#include "app/title_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "app/menus/menus.h"
#include "app/transitions.h"
#include "gfx/recording_device.h"
#include "support/files.h"
#include "support/game.h"
#include "text/lang.h"

namespace {

/// The pad bits pressed on the player's behalf, one character a frame.
std::string presses(app::App& shell, int frames) {
    // Asks title_press once a frame, as each call uses up one frame of the press.
    std::string pressed;
    for (int frame = 0; frame < frames; ++frame) pressed += app::title_press(shell) ? '1' : '0';
    return pressed;
}

// No ROM is installed: the press is counted in the shell, by the calls made after start_play.
TEST(TitleMenu, StartingHoldsButtonOneForFourFrames) {
    app::App shell;
    app::start_play(shell);
    EXPECT_EQ(presses(shell, 12), "111100000000");
}

/// A shell whose game shows its title, with the menu on it.
std::unique_ptr<app::App> shell_on_title(const test::TempFolder& folder) {
    auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    game::Game& game = shell->game;
    std::string error;
    game.build_in_step = false;
    if (!game.install_rom(test::cartridge(), error)) return nullptr;
    // The running bit comes on once the title has set itself up. The limit of 600 frames keeps a
    // game that doesn't get there from hanging the test.
    for (int frame = 0; frame < 600 && !(game.machine.ram_at(ram::kGameState) & ram::kStateRunning); ++frame)
        test::hold(game, 0);
    test::hold(game, 0, 30);
    return shell;
}

/// Plays frames as the shell does, with the presses made on the player's behalf. Gives them, one character a frame.
std::string play(app::App& shell, int frames) {
    std::string pressed;
    for (int frame = 0; frame < frames; ++frame) {
        // The order matters: the press has to be asked for before the frame that takes it, and
        // follow_title looks at the state which that frame left.
        const u8 pads = app::title_press(shell);
        pressed += pads ? '1' : '0';
        test::hold(shell.game, pads);
        app::follow_title(shell);
    }
    return pressed;
}

// Start in the run setup leads to the same four-frame press as start_play. Within the eight frames
// played the press has to end and the game has to leave its title.
TEST(TitleMenu, TheRunSetupStartsTheGameFromItsTitleAndHighlightsNothing) {
    const test::TempFolder folder;
    const auto shell = shell_on_title(folder);
    ASSERT_TRUE(shell && app::title_menu_open(*shell));

    app::open_run_setup(*shell);
    shell->run_setup_input(ui::RunSetupInput::Start);
    // -1 means that no entry is highlighted.
    EXPECT_EQ(shell->title.cursor, -1);
    EXPECT_EQ(play(*shell, 8), "11110000");
    EXPECT_FALSE(ram::on_title(shell->game.machine.ram_at(ram::kGameState)))
        << "the cartridge's title takes a held button";
    EXPECT_FALSE(app::title_menu_open(*shell));
}

TEST(TitleMenu, TheTitleComesBackWithTheEntryThatLeftItHighlighted) {
    const test::TempFolder folder;
    const auto shell = shell_on_title(folder);
    ASSERT_TRUE(shell && app::title_menu_open(*shell));

    // The cursor starts on kPlay, so one step lands on kRun. Choosing that opens the run setup and
    // starts nothing yet.
    app::move_title_cursor(*shell, 1);
    app::choose_title_item(*shell, 0);
    ASSERT_TRUE(shell->menus.run_setup.open);
    shell->run_setup_input(ui::RunSetupInput::Start);
    play(*shell, 8);
    ASSERT_FALSE(app::title_menu_open(*shell));

    shell->game.reset();  // as when the run is over and the game goes back to its title
    // Played a frame at a time, so the wait stops on the frame that opens the title menu.
    for (int frame = 0; frame < 600 && !app::title_menu_open(*shell); ++frame) play(*shell, 1);
    ASSERT_TRUE(app::title_menu_open(*shell));
    EXPECT_EQ(shell->title.cursor, app::TitleMenu::kRun);
    // One step back from kRun must reach kPlay, which shows that the cursor moves on from the
    // restored entry.
    app::move_title_cursor(*shell, -1);
    EXPECT_EQ(shell->title.cursor, app::TitleMenu::kPlay);
}

TEST(TitleMenu, AnArenaMatchLeavesTheTitleWithNothingHighlightedAndComesBackToTheArenaEntry) {
    const test::TempFolder folder;
    const auto shell = shell_on_title(folder);
    ASSERT_TRUE(shell && app::title_menu_open(*shell));

    // Two steps from kPlay land on kArena, and choosing that opens the lobby.
    app::move_title_cursor(*shell, 2);
    app::choose_title_item(*shell, 0);
    ASSERT_TRUE(shell->menus.lobby.open);
    shell->start_arena();
    ASSERT_TRUE(shell->game.in_arena()) << shell->notice.text;
    EXPECT_EQ(shell->title.cursor, -1);
    EXPECT_FALSE(app::title_menu_open(*shell));

    // Lets follow_title run once with the match on, before the game leaves it.
    play(*shell, 1);
    shell->game.leave_arena();
    for (int frame = 0; frame < 600 && !app::title_menu_open(*shell); ++frame) play(*shell, 1);
    ASSERT_TRUE(app::title_menu_open(*shell));
    EXPECT_EQ(shell->title.cursor, app::TitleMenu::kArena);
}

/// The shell's own frame, with the keys as they stand.
void step(app::App& shell, int frames = 1) {
    shell.capture.playback.on = true;  // one frame a turn, whatever the clock says
    // Unlike play, this goes through the shell's own step_frames, so the keys given to on_key take
    // part.
    for (int frame = 0; frame < frames; ++frame) shell.step_frames();
}

// The key stays down until a second call with down false, so a test sets how long it is held by
// the frames it steps between the two calls.
void press(app::App& shell, SDL_Scancode code, bool down) {
    SDL_KeyboardEvent key{};
    key.scancode = code;
    key.down = down;
    shell.on_key(key);
}

u8 game_state(const app::App& shell) { return shell.game.machine.ram_at(ram::kGameState); }

// Compares the mode alone, whereas a comparison with ram::running(ram::Mode::Demo) asks for the
// running bit as well.
bool in_demo(const app::App& shell) { return ram::mode_of(game_state(shell)) == ram::Mode::Demo; }

/// Until the game has set its title up, and a little longer.
void settle_on_title(app::App& shell) {
    for (int frame = 0; frame < 300 && !(game_state(shell) & ram::kStateRunning); ++frame) step(shell);
    step(shell, 30);
}

TEST(TitleMenu, AChoiceWhileTheDemoGivesWayToTheTitleIsTakenOrIgnoredButNeverLost) {
    // The title sets itself up in the dark and reads no pad meanwhile. A press then would start nothing, and the
    // title menu, which believed the game started, would stay shut.
    int dark = 0, lit = 0;
    // Delays after the demo's end, spread so that some presses fall in the title's dark set-up and
    // some after it is lit. The two counts checked at the end prove that both kinds came up;
    // without them a change in timing could leave one branch untried.
    for (const int frames_after_demo : {0, 1, 3, 10, 20, 40}) {
        SCOPED_TRACE(frames_after_demo);
        const test::TempFolder folder;
        const auto shell = shell_on_title(folder);
        ASSERT_TRUE(shell && app::title_menu_open(*shell));

        for (int frame = 0; frame < 3000 && !in_demo(*shell); ++frame) step(*shell);
        for (int frame = 0; frame < 3000 && in_demo(*shell); ++frame) step(*shell);
        step(*shell, frames_after_demo);
        ASSERT_TRUE(ram::on_title(game_state(*shell)));
        // Read before the key goes down, as the display may come on in the frames that follow.
        const bool in_the_dark = !shell->game.machine.vdp.lines[0].regs.display_on();
        (in_the_dark ? dark : lit) += 1;
        press(*shell, SDL_SCANCODE_Z, true);
        step(*shell);
        press(*shell, SDL_SCANCODE_Z, false);
        settle_on_title(*shell);

        if (in_the_dark) {
            // A title that is set up and not left reads as Mode::Boot with the running bit, so
            // this says that the press started nothing. The menu then has to be open still, with
            // kPlay highlighted, ready for another choice.
            EXPECT_EQ(game_state(*shell), ram::running(ram::Mode::Boot));
            EXPECT_TRUE(app::title_menu_open(*shell));
            EXPECT_EQ(shell->title.cursor, app::TitleMenu::kPlay);
        } else {
            EXPECT_FALSE(ram::on_title(game_state(*shell))) << "the game was not started";
        }
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(lit, 0);
}

TEST(TitleMenu, AKeyDuringTheDemoCallsTheTitleBackOnTheEntryHighlighted) {
    // A press of one frame is a tap that ends at once. One of 90 frames may still be held when the
    // title comes back, and must not be taken there as a choice.
    for (const int held_frames : {1, 90}) {
        SCOPED_TRACE(held_frames);
        const test::TempFolder folder;
        const auto shell = shell_on_title(folder);
        ASSERT_TRUE(shell && app::title_menu_open(*shell));
        // Moves the highlight off the entry it starts on, so that a return to kPlay would show as
        // a failure.
        app::move_title_cursor(*shell, 2);

        for (int frame = 0; frame < 3000 && game_state(*shell) != ram::running(ram::Mode::Demo); ++frame) step(*shell);
        step(*shell, 60);
        press(*shell, SDL_SCANCODE_Z, true);
        step(*shell, held_frames);
        press(*shell, SDL_SCANCODE_Z, false);
        settle_on_title(*shell);
        ASSERT_EQ(game_state(*shell), ram::running(ram::Mode::Boot)) << "the game left its title";
        EXPECT_TRUE(app::title_menu_open(*shell));
        EXPECT_EQ(shell->title.cursor, app::TitleMenu::kArena);
    }
}

TEST(TitleMenu, BackToTitleFromTheMenuHighlightsTheEntryThatLeftIt) {
    for (const int entry : {app::TitleMenu::kRun, app::TitleMenu::kArena}) {
        SCOPED_TRACE(entry);
        const test::TempFolder folder;
        const auto shell = shell_on_title(folder);
        ASSERT_TRUE(shell && app::title_menu_open(*shell));
        gfx_test::RecordingDevice device;  // coming back shows the title at once
        std::string error;
        ASSERT_TRUE(shell->renderer.init(device, error)) << error;

        // The entry serves as the number of steps because the cursor starts on kPlay, the first
        // one: kRun is one step away and kArena two.
        app::move_title_cursor(*shell, entry);
        app::choose_title_item(*shell, 0);
        if (entry == app::TitleMenu::kRun) {
            shell->run_setup_input(ui::RunSetupInput::Start);
        } else {
            shell->start_arena();
        }
        play(*shell, 60);
        ASSERT_FALSE(app::title_menu_open(*shell));

        app::back_to_title(*shell);
        // back_to_title begins the change and advance_transitions carries it through, so the title
        // menu is open without a frame being played here.
        app::advance_transitions(*shell);
        ASSERT_TRUE(app::title_menu_open(*shell));
        EXPECT_EQ(shell->title.cursor, entry);
        // The device goes at the end of this pass, before the shell does, so the renderer has to
        // let go of it first.
        shell->renderer.release();
    }
}

/// From the title into the game, a run or the plain game, by the player's own choice.
void start_from_title(app::App& shell, int entry) {
    // Steps from wherever the highlight stands. After a return from a run it is on kRun, so going
    // to kPlay takes a step of -1.
    app::move_title_cursor(shell, entry - shell.title.cursor);
    app::choose_title_item(shell, 0);
    // A run needs a second answer, Start in its setup; the plain game starts on the choice itself.
    if (entry == app::TitleMenu::kRun) shell.run_setup_input(ui::RunSetupInput::Start);
    play(shell, 60);
}

// Saves in one mode, goes back to the title, starts the mode in loaded_in and loads the state
// there. The entry highlighted at the end has to be the one the state was saved in, because the
// load replaces the game that was running. The third case saves in a run and loads in the plain
// game, and so ends on kRun.
TEST(TitleMenu, AfterAStateIsLoadedTheTitleComesBackOnTheModeOfTheLoadedGame) {
    using app::TitleMenu;
    const struct {
        const char* what;
        int saved_in, loaded_in;
        bool by_menu;  ///< else the game goes back to its title by itself
    } cases[]{
        {"a run's state, back to title from the menu", TitleMenu::kRun, TitleMenu::kRun, true},
        {"a run's state, the run over", TitleMenu::kRun, TitleMenu::kRun, false},
        {"a run's state loaded in the plain game", TitleMenu::kRun, TitleMenu::kPlay, true},
        {"the plain game's state loaded in a run", TitleMenu::kPlay, TitleMenu::kRun, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempFolder folder;
        const auto shell = shell_on_title(folder);
        ASSERT_TRUE(shell && app::title_menu_open(*shell));
        gfx_test::RecordingDevice device;
        std::string error;
        ASSERT_TRUE(shell->renderer.init(device, error)) << error;

        start_from_title(*shell, c.saved_in);
        app::quicksave(*shell);
        // The notice tells a state that was written from one that was refused, which would leave
        // the later load with nothing to read.
        ASSERT_EQ(shell->notice.text, lang::tr(lang::Id::SAY_STATE_SAVED));
        app::back_to_title(*shell);
        app::advance_transitions(*shell);
        ASSERT_TRUE(app::title_menu_open(*shell));
        start_from_title(*shell, c.loaded_in);
        app::quickload(*shell);
        ASSERT_EQ(shell->notice.text, lang::tr(lang::Id::SAY_STATE_LOADED));
        EXPECT_FALSE(app::title_menu_open(*shell));
        // Frames between the load and the way back give follow_title the loaded game to look at.
        play(*shell, 30);

        if (c.by_menu) {
            app::back_to_title(*shell);
            app::advance_transitions(*shell);
        } else {
            // The reset takes the game to its title without back_to_title, so frames are played
            // until the title menu is open again.
            shell->game.reset();
            for (int frame = 0; frame < 600 && !app::title_menu_open(*shell); ++frame) play(*shell, 1);
        }
        ASSERT_TRUE(app::title_menu_open(*shell));
        EXPECT_EQ(shell->title.cursor, c.saved_in);
        shell->renderer.release();
    }
}

}  // namespace
