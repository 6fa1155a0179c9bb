// The pages, and what their rows do.
#pragma once

#include <string>
#include <vector>

#include "ui/menu_sounds.h"
#include "ui/pages/lobby.h"
#include "ui/pages/menu_stack.h"
#include "ui/pages/run_setup.h"

namespace app {

struct App;

/// A shader preset that the player may choose, by its number in the renderer's table.
struct PresetChoice {
    std::string name;
    int number = 0;
};

struct Menus : ui::MenuStack {
    ui::Lobby lobby;
    ui::RunSetup run_setup;
    ui::MenuSounds sounds;
    std::vector<PresetChoice> presets;  ///< in the order of the renderer's table

    /// The press that dismissed the message box must not also open the ROM picker.
    bool enter_latch = false;

    /// The language has changed. The row that changed it cannot rebuild the pages itself, being one of them.
    bool rebuild = false;
};

// List pages.

/// Fills the main menu and its option pages in the current language.
void build_menu(App& app);

/// Sends an input to the active page, with its sound, and saves the settings.
void menu_input(App& app, ui::MenuInput code);

/// Draws the lobby, the run setup and the active page, as far as they are open.
void draw_pages(App& app, const ui::Surface& surface);

void play_menu_sound(App& app, ui::MenuSound sound);

/// What "smooth motion: automatic" comes to: on when the display is fast and the picture is not held to 60 a second.
bool automatic_smooth_is_on(const App& app);

// The Controls page.

/// Labels the binding rows for the player whose tab is shown; the footer tells of a waiting capture.
void make_bind_rows(App& app);

// The shader preset.

/// Offers every preset of the renderer's table. Once, before the first `apply_shader`.
void list_presets(App& app);
/// Loads the preset that the settings name, with its stored parameters; failing that, the first.
void apply_shader(App& app);
void step_shader(App& app, int step);
void open_shader_menu(App& app);

// The arena lobby. Its keys go straight to `menus.lobby`, but for these.

/// Seats `device` first and takes the options from the settings.
void open_lobby(App& app, int device);
void lobby_change(App& app, int step);

/// Starts the match that the lobby describes, or tells in a notice why not.
void start_arena(App& app);

// The run setup. Digits, Backspace and Enter go straight to `menus.run_setup`.

void open_run_setup(App& app);
void run_setup_input(App& app, ui::RunSetupInput code);

}  // namespace app
