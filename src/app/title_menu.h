// The line on the game's title screen that chooses between the game, a run, the arena, the options and quitting.
#pragma once

#include "base/types.h"

namespace app {

struct App;

struct TitleMenu {
    enum Item : int { kPlay, kRun, kArena, kOptions, kQuit, kItemCount };

    int cursor = kPlay;         ///< it stays while a page is open over the title; -1 while the menu is left
    int chosen = kPlay;         ///< the entry chosen last, highlighted again when the game comes back to its title
    bool play_started = false;  ///< something was chosen, and the game has not come back to its title since
    bool left_title = false;
    int held_frames = 0;  ///< while above 0, each game frame presses button 1 on the player's behalf and counts down
};

/// While it is, the game gets no input.
bool title_menu_open(const App& app);

void move_title_cursor(App& app, int step);

/// `device` is 0 for the keyboard and n for controller n. Nothing happens while the title is being set up.
void choose_title_item(App& app, int device);

/// Closes the title menu, for a mode that starts the game by itself. No entry is highlighted until it comes back.
void leave_title_menu(App& app);

/// The same, and holds the button that starts the game for the next few frames.
void start_play(App& app);

/// The pad bits to press on the player's behalf in the coming frame. The count waits while the game sets its title up.
u8 title_press(App& app);

/// Opens the menu again, for a game that has come back to its title: on the entry chosen last when something was
/// chosen, else on the one highlighted.
void reopen_title_menu(TitleMenu& title);

/// After a state is loaded, which brings a game in play, a run or not: the title comes back on its mode, and no press
/// meant for the game before the load is made.
void take_loaded_game(TitleMenu& title, bool run);

/// After each frame: opens the menu again when the game has come back to its title by itself.
void follow_title(App& app);

}  // namespace app
