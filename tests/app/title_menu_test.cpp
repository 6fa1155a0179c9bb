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

namespace {

/// The pad bits pressed on the player's behalf, one character a frame.
std::string presses(app::TitleMenu& title, int frames) {
    std::string pressed;
    for (int frame = 0; frame < frames; ++frame) pressed += app::title_press(title) ? '1' : '0';
    return pressed;
}

TEST(TitleMenu, StartingHoldsButtonOneForFourFrames) {
    app::App shell;
    app::start_play(shell);
    EXPECT_EQ(presses(shell.title, 12), "111100000000");
}

/// A shell whose game shows its title, with the menu on it.
std::unique_ptr<app::App> shell_on_title(const test::TempFolder& folder) {
    auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    game::Game& game = shell->game;
    std::string error;
    game.build_in_step = false;
    if (!game.install_rom(test::cartridge(), error)) return nullptr;
    for (int frame = 0; frame < 600 && !(game.machine.ram_at(ram::kGameState) & ram::kStateRunning); ++frame)
        test::hold(game, 0);
    test::hold(game, 0, 30);
    return shell;
}

/// Plays frames as the shell does, with the presses made on the player's behalf. Gives them, one character a frame.
std::string play(app::App& shell, int frames) {
    std::string pressed;
    for (int frame = 0; frame < frames; ++frame) {
        const u8 pads = app::title_press(shell.title);
        pressed += pads ? '1' : '0';
        test::hold(shell.game, pads);
        app::follow_title(shell);
    }
    return pressed;
}

TEST(TitleMenu, TheRunSetupStartsTheGameFromItsTitleAndHighlightsNothing) {
    const test::TempFolder folder;
    const auto shell = shell_on_title(folder);
    ASSERT_TRUE(shell && app::title_menu_open(*shell));

    app::open_run_setup(*shell);
    shell->run_setup_input(ui::RunSetupInput::Start);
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

    app::move_title_cursor(*shell, 1);
    app::choose_title_item(*shell, 0);
    ASSERT_TRUE(shell->menus.run_setup.open);
    shell->run_setup_input(ui::RunSetupInput::Start);
    play(*shell, 8);
    ASSERT_FALSE(app::title_menu_open(*shell));

    shell->game.reset();  // as when the run is over and the game goes back to its title
    for (int frame = 0; frame < 600 && !app::title_menu_open(*shell); ++frame) play(*shell, 1);
    ASSERT_TRUE(app::title_menu_open(*shell));
    EXPECT_EQ(shell->title.cursor, app::TitleMenu::kRun);
    app::move_title_cursor(*shell, -1);
    EXPECT_EQ(shell->title.cursor, app::TitleMenu::kPlay);
}

TEST(TitleMenu, AnArenaMatchLeavesTheTitleWithNothingHighlightedAndComesBackToTheArenaEntry) {
    const test::TempFolder folder;
    const auto shell = shell_on_title(folder);
    ASSERT_TRUE(shell && app::title_menu_open(*shell));

    app::move_title_cursor(*shell, 2);
    app::choose_title_item(*shell, 0);
    ASSERT_TRUE(shell->menus.lobby.open);
    shell->start_arena();
    ASSERT_TRUE(shell->game.in_arena()) << shell->notice.text;
    EXPECT_EQ(shell->title.cursor, -1);
    EXPECT_FALSE(app::title_menu_open(*shell));

    play(*shell, 1);
    shell->game.leave_arena();
    for (int frame = 0; frame < 600 && !app::title_menu_open(*shell); ++frame) play(*shell, 1);
    ASSERT_TRUE(app::title_menu_open(*shell));
    EXPECT_EQ(shell->title.cursor, app::TitleMenu::kArena);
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
        app::advance_transitions(*shell);
        ASSERT_TRUE(app::title_menu_open(*shell));
        EXPECT_EQ(shell->title.cursor, entry);
        shell->renderer.release();
    }
}

}  // namespace
