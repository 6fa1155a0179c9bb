// The keyboard and the controllers: who holds what, and where each press goes.
#pragma once

#include <vector>

#include "app/input/bindings.h"

struct SDL_Gamepad;
union SDL_Event;
struct Menu;

namespace app {

struct App;

/// Devices are numbered as the lobby shows them: 0 is the keyboard, and n is player n's controller.
inline constexpr int kKeyboard = 0;
inline constexpr int kNoDevice = -1;

struct HeldActions {
    Actions down = 0;
    Actions tapped = 0;  ///< pressed since the last game frame, so that the shortest tap is seen by one

    Actions now() const { return down | tapped; }
};

struct Controller {
    SDL_Gamepad* pad = nullptr;
    u32 id = 0;
    int player = -1;       ///< -1 while all four have another
    u32 axis_buttons = 0;  ///< by `PadButton`: the directions and triggers that its axes hold
    u32 real_buttons = 0;
};

struct Input {
    std::vector<Controller> controllers;                                                ///< in the order of plugging in
    std::array<HeldActions, 1 + kPlayers> held;                                         ///< by device
    std::array<int, kPlayers> arena_seats{kNoDevice, kNoDevice, kNoDevice, kNoDevice};  ///< the device in each
    float mouse_x = -1, mouse_y = -1;                                                   ///< in window pixels
    const Menu* key_page = nullptr;  ///< the page that the last key went down on, null for none

    /// What rumble reacts to, as the last frame left it.
    bool was_shaking = false;
    bool was_dying = false;
};

void handle_event(App& app, const SDL_Event& event);

/// Gives back its default to each key binding that names no key.
void repair_key_bindings(KeyBindings& keys);

/// Null when the player has none.
SDL_Gamepad* pad_of(const Input& input, int player);

/// Deals the controllers out to the players again, after a `PlayerControls::place` has changed.
void assign_controllers(App& app);
void close_controllers(Input& input);

/// What is printed on the key, or on that controller's button. Empty for none; `pad` may be null.
std::string key_label(const std::string& key);
std::string button_label(SDL_Gamepad* pad, PadButton button);

/// Pulses the controllers when a life is lost or the screen starts to shake.
void update_rumble(App& app);

}  // namespace app
