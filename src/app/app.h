// The application record: one small record for each job. Each has its own header, with the functions that do the job.
#pragma once

#include "app/audio.h"
#include "app/capture/capture.h"
#include "app/data_folder.h"
#include "app/draw.h"
#include "app/frames.h"
#include "app/input/input.h"
#include "app/menus/menus.h"
#include "app/pack_flow.h"
#include "app/pictures.h"
#include "app/rom_intake.h"
#include "app/settings.h"
#include "app/title_menu.h"
#include "app/transitions.h"
#include "app/window.h"
#include "game/game.h"

namespace app {

/// The game's name, as the window's title shows it.
inline constexpr const char* kTitle = "Vaskorlo";

inline constexpr const char* kVersion = "v1.0.0";

/// A line of text near the bottom of the window, for a moment.
struct Notice {
    std::string text;
    u64 until_ms = 0;
};

/// Large: keep it on the heap. The build worker reads the game and the packs, so it is declared after them.
struct App {
    Folders folders;
    Settings settings;
    game::Game game;
    PackFlow packs;
    Pictures pictures;

    Window window;
    gfx::Renderer renderer;
    Audio audio;
    Input input;
    Frames frames;
    Capture capture;

    Menus menus;
    TitleMenu title;
    Transitions transitions;
    Notice notice;
    Screen screen;
};

std::string settings_path(const App& app);

/// While input is played back or a film is recorded, each turn is exactly one game frame, however long it takes.
bool runs_in_step(const App& app);

/// The clock of notices and transitions. It counts turns while the program runs in step.
u64 now_ms(const App& app);

void show_notice(App& app, std::string text);

/// Queues a message box, and notes it in the log.
void show_message(App& app, std::string text);

/// Stores the live picture settings in their mode's preset, writes the file, and lets the picture follow.
void save_preset(App& app);

/// Makes the language that the setting and the system ask for the current one.
void apply_language(App& app);

/// False on the title and in its demo, in the lobby and the run setup, and while the art is being made.
bool game_in_play(const App& app);

/// Each tells how it went in a notice. Where no game is in play, saving leaves the file alone.
void quicksave(App& app);
void quickload(App& app);

}  // namespace app
