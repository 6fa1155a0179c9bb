// Where a press goes: to a binding that waits for it, else to the page in front, the run setup, the lobby, the title
// menu, and only then to the game.
#pragma once

#include <SDL3/SDL_events.h>

#include "app/input/bindings.h"

namespace app {

struct App;

void on_key(App& app, const SDL_KeyboardEvent& key);
void on_pad_button(App& app, int player, PadButton button, bool down);
void on_click(App& app);

/// Tells the lobby which devices are there, and what their buttons are called.
void lobby_inputs(App& app);

}  // namespace app
