// Starting an arena match from the lobby: who plays, and on which side.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "support/files.h"
#include "text/lang.h"

namespace {

using ui::Lobby;

// Fills the lobby of a fresh shell, asks for an arena match and compares the outcome with the
// refusal that each case names. An empty refusal stands for a match that starts, so that one field
// decides whether the game is in the arena, whether the lobby has closed and which notice is due.
// The second test holds the lobby's side_of against the game's team_of for the same pairing and
// seat, so that the side shown and the side played can't drift apart.
TEST(ArenaStart, AMatchNeedsTwoPlayersAndWithTeamsSomeoneOnEachSideOfTheArenasPairing) {
    const std::string two_players = lang::tr(lang::Id::SAY_TWO_PLAYERS), teams = lang::tr(lang::Id::SAY_TEAMS);
    const struct {
        const char* what;
        Lobby lobby;
        std::string refusal;  ///< empty when the match starts
    } cases[]{
        {"one player", {.seats = {0, -1, -1, -1}}, two_players},
        {"players 1 and 2 both on side A", {.seats = {0, 1, -1, -1}, .teams = 1}, teams},
        {"players 2 and 3 both on side B", {.seats = {-1, 0, 1, -1}, .teams = 3}, teams},
        {"a computer on side B", {.seats = {0, 1, -1, -1}, .computers = 1, .teams = 1}, ""},
        {"players 1 and 2 on two sides", {.seats = {0, 1, -1, -1}, .teams = 2}, ""},
        {"two players, no teams", {.seats = {-1, 0, 1, -1}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempFolder folder;
        const auto shell = std::make_unique<app::App>();
        shell->folders.data = folder.path();
        std::string error;
        ASSERT_TRUE(shell->game.install_rom(test::cartridge(), error)) << error;
        Lobby& lobby = shell->menus.lobby;
        lobby = c.lobby;
        // Set after the copy, which replaces the whole lobby and would otherwise bring the case's
        // own value of open with it.
        lobby.open = true;

        shell->start_arena();
        const bool started = c.refusal.empty();
        EXPECT_EQ(shell->game.in_arena(), started) << shell->notice.text;
        EXPECT_EQ(lobby.open, !started);
        // Neither a start nor a refusal may reseat anyone.
        EXPECT_EQ(lobby.seats, c.lobby.seats);
        if (!started) {
            EXPECT_EQ(shell->notice.text, c.refusal);
        }
    }
}

TEST(ArenaStart, TheLobbyShowsEachSeatOnTheSideThatTheArenaGivesIt) {
    for (int teams = 1; teams <= 3; ++teams) {
        for (int seat = 0; seat < ui::kSeats; ++seat)
            EXPECT_EQ((Lobby{.teams = teams}.side_of(seat)), game::team_of(teams, seat)) << teams << " " << seat;
    }
}

}  // namespace
