// Where a press goes: to a binding that waits for it, else to the page in front, the run setup, the lobby, the title
// menu, and only then to the game.
#pragma once

#include <SDL3/SDL_events.h>

#include "app/input/bindings.h"

namespace app {

struct App;

void on_click(App& app);

}  // namespace app
