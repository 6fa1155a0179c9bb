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

/// Draws the lobby, the run setup and the active page, as far as they are open.
void draw_pages(App& app, const ui::Surface& surface);

/// What "smooth motion: automatic" comes to: on when the display is fast and the picture is not held to 60 a second.
bool automatic_smooth_is_on(const App& app);

// The Controls page.

// The shader preset.

// The arena lobby. Its keys go straight to `menus.lobby`, but for these.

/// Seats `device` first and takes the options from the settings.
void open_lobby(App& app, int device);

// The run setup. Digits, Backspace and Enter go straight to `menus.run_setup`.

void open_run_setup(App& app);

}  // namespace app
