// The short notices at the foot of the window, and what the state rows of the main menu tell without a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/app.h"
#include "app/transitions.h"
#include "base/file.h"
#include "game/state_file.h"
#include "support/files.h"
#include "support/game.h"
#include "text/lang.h"

namespace {

// Checks the two kinds of notice, the shell's own text with its deadline and the one that names
// the picture mode, and the refusals to save or load a state. Showing one kind must take the other
// down. The refusals are brought about by menu rows, by keys and by a direct call, and are judged
// by the text shown and by the quicksave file, which must not appear or, in the arena, not be
// written again.
bool window_notice_shows(const app::App& app) { return app::now_ms(app) < app.notice.until_ms; }

// The shell is given no more than the folder's path, so callers declare the folder first and it
// outlives the shell.
std::unique_ptr<app::App> shell_in(const test::TempFolder& folder) {
    auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    return shell;
}

/// Until the notice that names the new picture mode is up.
void switch_picture_mode(app::App& shell) {
    app::request_picture_mode_switch(shell);
    // The notice comes up in the course of the transition. The limit of three turns ends the loop
    // even if it doesn't, and the caller's check then fails.
    for (int turn = 0; turn < 3 && app::mode_notice_alpha(shell) == 0; ++turn) app::advance_transitions(shell);
}

TEST(Notices, TheNewerOfTheTwoNoticesTakesTheOldersPlace) {
    const test::TempFolder folder;
    const auto shell = shell_in(folder);

    shell->show_notice("saved");
    switch_picture_mode(*shell);
    EXPECT_GT(app::mode_notice_alpha(*shell), 0);
    EXPECT_FALSE(window_notice_shows(*shell));

    shell->show_notice("saved");
    EXPECT_TRUE(window_notice_shows(*shell));
    EXPECT_EQ(app::mode_notice_alpha(*shell), 0);
}

TEST(Notices, WithoutAGameTheStateRowsCloseTheMenuAndSayThatNothingWasDone) {
    const test::TempFolder folder;
    const auto shell = shell_in(folder);
    shell->build_menu();
    Menu& main = shell->menus.main;
    // Positions in the menu that build_menu makes, so a row added above them moves both.
    constexpr int kSaveRow = 6, kLoadRow = 7;
    const struct {
        int row;
        lang::Id says;
    } rows[] = {{kSaveRow, lang::Id::SAY_NO_GAME_TO_SAVE}, {kLoadRow, lang::Id::ROM_NEEDED}};
    for (const auto& [row, says] : rows) {
        SCOPED_TRACE(row);
        // Cleared each time, so that a text left by the row before can't pass for this one's.
        shell->notice = {};
        // Choosing a row closes the menu, so it is opened again for each.
        main.open = true;
        main.items.at(row).choose();
        EXPECT_FALSE(main.open);
        EXPECT_TRUE(window_notice_shows(*shell));
        EXPECT_EQ(shell->notice.text, lang::tr(says));
    }
    EXPECT_FALSE(base::file_exists(folder.path("quicksave.state")));
}

TEST(Notices, OnTheTitleASaveWouldReplaceTheGameSavedBeforeAndIsRefused) {
    const test::TempFolder folder;
    const auto shell = shell_in(folder);
    std::string error;
    shell->game.build_in_step = false;
    ASSERT_TRUE(shell->game.install_rom(test::cartridge(), error)) << error;
    // Lets the game run on from its start to the title, which the next line confirms.
    test::hold(shell->game, 0, 60);
    ASSERT_TRUE(ram::on_title(shell->game.machine.ram_at(ram::kGameState)));
    // The title counts as no game, so the answer is the same as without a cartridge.
    app::quicksave(*shell);
    EXPECT_EQ(shell->notice.text, lang::tr(lang::Id::SAY_NO_GAME_TO_SAVE));
    EXPECT_FALSE(base::file_exists(folder.path("quicksave.state")));
}

TEST(Notices, InAnArenaMatchTheStateKeysAndRowsSayThatStatesAreNotForTheArenaAndTheMatchGoesOn) {
    const test::TempFolder folder;
    const auto shell = shell_in(folder);
    std::string error;
    shell->game.build_in_step = false;
    ASSERT_TRUE(shell->game.install_rom(test::cartridge(), error)) << error;
    test::hold(shell->game, 0, 60);
    const std::string quicksave = folder.path("quicksave.state");
    // Written through game::save_state, which accepts the title; the refusal there belongs to
    // app::quicksave.
    ASSERT_EQ(game::save_state(shell->game, quicksave), game::StateResult::Ok);  // a game that a load would bring back
    const std::filesystem::path quicksave_file(base::native_path(quicksave));
    // Compared at the end, to show that none of the four ways wrote the file again.
    const auto saved = std::filesystem::last_write_time(quicksave_file);
    shell->build_menu();
    // One device opens the lobby and nobody else is seated; the lobby as it opens is enough for a
    // match.
    app::open_lobby(*shell, 0);
    shell->start_arena();
    ASSERT_TRUE(shell->game.in_arena()) << shell->notice.text;

    const auto press = [&](SDL_Scancode code) {
        SDL_KeyboardEvent key{};
        key.scancode = code;
        key.down = true;
        shell->on_key(key);
        key.down = false;
        shell->on_key(key);
    };
    constexpr int kSaveRow = 6, kLoadRow = 7;
    const std::function<void()> ways[] = {
        [&] { press(SDL_SCANCODE_F5); },
        [&] { press(SDL_SCANCODE_F9); },
        [&] { shell->menus.main.items.at(kSaveRow).choose(); },
        [&] { shell->menus.main.items.at(kLoadRow).choose(); },
    };
    for (std::size_t way = 0; way < std::size(ways); ++way) {
        SCOPED_TRACE(way);
        shell->notice = {};
        ways[way]();
        EXPECT_EQ(shell->notice.text, lang::tr(lang::Id::SAY_STATE_ARENA));
        // Checked after each way, as the next one also needs the match to be running.
        EXPECT_TRUE(shell->game.in_arena());
    }
    EXPECT_EQ(std::filesystem::last_write_time(quicksave_file), saved);
}

}  // namespace
