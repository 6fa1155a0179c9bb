// The application record: one small record for each job, each with its own header and the functions that do the job.
// What the rest of the program asks of the application as a whole is a member of it.
#pragma once

#include "app/audio.h"
#include "app/capture/capture.h"
#include "app/data_folder.h"
#include "app/draw.h"
#include "app/frames.h"
#include "app/input/input.h"
#include "app/input/routing.h"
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

    // Notices and presets.
    void show_notice(std::string text);
    /// Stores the live picture settings in their mode's preset, writes the file, and lets the picture follow.
    void save_preset();

    // The frame loop.
    void step_frames();

    // Drawing.
    void draw_and_present();

    // The window.
    void set_fullscreen(bool on);

    // Pictures.
    /// Gives the renderer a finished picture, and begins the next when there is a new frame.
    void take_picture();

    // The ROM.
    /// A failure queues a message and leaves the running game alone.
    void open_rom_path(const std::string& path);
    /// Makes the game's own letters, from the installed image, the interface font. Without an image long enough to
    /// hold them the font stays as it is.
    void load_rom_font();

    // The art packs.
    /// Steps an "art" value through the packs that are loaded. With none, it offers to make one.
    void change_art(int& art, int step);
    void start_pack(bool from_prompt);
    void finish_pack();
    void pack_prompt_yes();
    void pack_prompt_no();
    void open_pack_menu(bool at_start);
    void check_pack_at_start();

    // Input.
    void on_key(const SDL_KeyboardEvent& key);
    void on_pad_button(int player, PadButton button, bool down);
    /// Tells the lobby which devices are there, and what their buttons are called.
    void lobby_inputs();

    // The menus.
    /// Fills the main menu and its option pages in the current language.
    void build_menu();
    /// Sends an input to the active page, with its sound, and saves the settings.
    void menu_input(ui::MenuInput code);
    void play_menu_sound(ui::MenuSound sound);
    /// Labels the binding rows with their actions for the player whose tab is shown.
    void make_bind_rows();
    /// Offers every preset of the renderer's table. Once, before the first `apply_shader`.
    void list_presets();
    /// Loads the preset that the settings name, with its stored parameters; failing that, the first.
    void apply_shader();
    void step_shader(int step);
    void open_shader_menu();
    void lobby_change(int step);
    /// Starts the match that the lobby describes, or tells in a notice why not.
    void start_arena();
    void run_setup_input(ui::RunSetupInput code);
    // The state rows close the menu, so that the game shows at once what was saved or loaded.
    void menu_quicksave();
    void menu_quickload();
    void menu_open_shader();
    /// The frame rates to choose from: the game's own, only on a display faster than it, and 0 for the display's.
    std::vector<int> frame_rate_choices() const;
    std::string pad_name_text() const;
    std::string bind_text(Action action);
    void reset_binds();
    void start_run();
};

std::string settings_path(const App& app);

/// While input is played back or a film is recorded, each turn is exactly one game frame, however long it takes.
bool runs_in_step(const App& app);

/// The clock of notices and transitions. It counts turns while the program runs in step.
u64 now_ms(const App& app);

/// Queues a message box, and notes it in the log.
void show_message(App& app, std::string text);

/// Makes the language that the setting and the system ask for the current one.
void apply_language(App& app);

/// False on the title and in its demo, in the lobby and the run setup, and while the art is being made.
bool game_in_play(const App& app);

/// Each tells how it went in a notice. Where no game is in play, saving leaves the file alone.
void quicksave(App& app);
void quickload(App& app);

}  // namespace app
