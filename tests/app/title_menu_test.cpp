// The title menu's line, and starting the game from it.
#include "app/title_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "app/menus/menus.h"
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

TEST(TitleMenu, TheRunSetupStartsTheGameFromItsTitleAndHighlightsNothing) {
    const test::TempFolder folder;
    auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    game::Game& game = shell->game;
    std::string error;
    game.build_in_step = false;
    ASSERT_TRUE(game.install_rom(test::cartridge(), error)) << error;
    const auto state = [&] { return game.machine.ram_at(ram::kGameState); };
    for (int frame = 0; frame < 600 && !(state() & ram::kStateRunning); ++frame) test::hold(game, 0);
    test::hold(game, 0, 30);
    ASSERT_TRUE(app::title_menu_open(*shell));

    app::open_run_setup(*shell);
    app::run_setup_input(*shell, ui::RunSetupInput::Start);
    EXPECT_EQ(shell->title.cursor, -1);
    std::string pressed;
    for (int frame = 0; frame < 8; ++frame) {
        const u8 pads = app::title_press(shell->title);
        pressed += pads ? '1' : '0';
        test::hold(game, pads);
        app::follow_title(*shell);
    }
    EXPECT_EQ(pressed, "11110000");
    EXPECT_FALSE(ram::on_title(state())) << "the cartridge's title takes a held button";
    EXPECT_FALSE(app::title_menu_open(*shell));
}

}  // namespace
