// What each key and button does in the arena lobby.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "app/app.h"
#include "app/menus/menus.h"
#include "support/files.h"
#include "text/lang.h"

namespace {

using app::PadButton;
using ui::Lobby;

// Sends one press of a key or a pad button to an open lobby and compares what is left: whether it
// is open, the first two seats, the enemies setting, the row and the notice. A Press holds either
// a scancode or a PadPress, and press() hands it to the shell's input handlers, down and then up.
// It passes through the bindings on the way, so the cases rest on the defaults of a fresh shell.
struct PadPress {
    // Counted from 0, whereas the lobby's seats know the same pad as 1.
    int player;
    PadButton button;
};
using Press = std::variant<SDL_Scancode, PadPress>;

void press(app::App& shell, const Press& what) {
    if (const auto* key = std::get_if<SDL_Scancode>(&what)) {
        // One event serves for both halves, and down is what tells them apart. The release leaves
        // no key held behind.
        SDL_KeyboardEvent event{};
        event.scancode = *key;
        event.down = true;
        shell.on_key(event);
        event.down = false;
        shell.on_key(event);
    } else {
        const auto [player, button] = std::get<PadPress>(what);
        shell.on_pad_button(player, button, true);
        shell.on_pad_button(player, button, false);
    }
}

TEST(LobbyKeys, PauseStartsFromAnyRowJumpSeatsPunchFreesChooseTakesOnlyStartAndBackAndTheMenuKeyLeaves) {
    constexpr int kKeys = app::kKeyboard, kPad1 = 1;
    constexpr int kFree = ui::kFreeSeat;
    const std::string two_players = lang::tr(lang::Id::SAY_TWO_PLAYERS);
    // The default bindings: Enter pauses and chooses, Z jumps and chooses, X punches, Esc is the menu key; a pad's
    // Start pauses, South jumps and chooses, West punches, East is a back button and Back is the menu button.
    const struct {
        const char* what;
        int opener;  ///< the device that opened the lobby, in seat 1
        Lobby::Row row;
        Press pressed;
        bool open;
        int first_seat, second_seat;
        bool enemies;
        std::string notice;
    } cases[]{
        {"Enter on BACK tries to start", kKeys, Lobby::kBack, SDL_SCANCODE_RETURN, true, kKeys, kFree, false,
         two_players},
        {"Start on BACK tries to start", kPad1, Lobby::kBack, PadPress{0, PadButton::Start}, true, kPad1, kFree, false,
         two_players},
        {"seat 1's keyboard leaves", kKeys, Lobby::kStart, SDL_SCANCODE_X, true, kFree, kFree, false, ""},
        {"seat 1's pad leaves", kPad1, Lobby::kBack, PadPress{0, PadButton::West}, true, kFree, kFree, false, ""},
        {"Esc leaves from any row", kKeys, Lobby::kStage, SDL_SCANCODE_ESCAPE, false, kKeys, kFree, false, ""},
        {"a pad's Back leaves", kPad1, Lobby::kStart, PadPress{0, PadButton::Back}, false, kPad1, kFree, false, ""},
        {"East is no lobby button", kPad1, Lobby::kStart, PadPress{0, PadButton::East}, true, kPad1, kFree, false, ""},
        {"choose changes no value", kKeys, Lobby::kEnemies, SDL_SCANCODE_Z, true, kKeys, kFree, false, ""},
        {"choose on START tries to start", kKeys, Lobby::kStart, SDL_SCANCODE_SPACE, true, kKeys, kFree, false,
         two_players},
        {"choose on BACK closes", kKeys, Lobby::kBack, SDL_SCANCODE_Z, false, kKeys, kFree, false, ""},
        {"a seated pad chooses BACK", kPad1, Lobby::kBack, PadPress{0, PadButton::South}, false, kPad1, kFree, false,
         ""},
        {"a pad without a seat joins", kKeys, Lobby::kBack, PadPress{0, PadButton::South}, true, kKeys, kPad1, false,
         ""},
        {"right flips the enemies", kKeys, Lobby::kEnemies, SDL_SCANCODE_RIGHT, true, kKeys, kFree, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempFolder folder;
        const auto shell = std::make_unique<app::App>();
        shell->folders.data = folder.path();
        // Puts the opener into seat 1, so it comes before the changes to the lobby below.
        app::open_lobby(*shell, c.opener);
        Lobby& lobby = shell->menus.lobby;
        // Without computers a lone player is one short of a match. An attempt to start then leaves
        // the lobby open with the two-player notice up, and that notice is how the cases tell an
        // attempt from a press that did nothing.
        lobby.computers = 0;
        lobby.enemies = false;
        lobby.row = c.row;

        press(*shell, c.pressed);
        EXPECT_EQ(lobby.open, c.open);
        // Closing the lobby does not free the seats: after Esc, seat 1 still holds the keyboard.
        EXPECT_EQ(lobby.seats[0], c.first_seat);
        // Joining goes before choosing: South on BACK gives a pad without a seat the second one
        // and the lobby stays open, while the same press from a seated pad closes it.
        EXPECT_EQ(lobby.seats[1], c.second_seat);
        EXPECT_EQ(lobby.enemies, c.enemies);
        // No press here moves the cursor; Right changes the value of the row it is on.
        EXPECT_EQ(lobby.row, c.row);
        EXPECT_EQ(shell->notice.text, c.notice);
    }
}

}  // namespace
