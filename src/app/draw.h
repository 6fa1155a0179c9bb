// What the window shows in a turn: the picture, and the interface over it.
#pragma once

#include "ui/surface.h"

namespace app {

struct App;

/// What is remembered from one refresh to the next.
struct Screen {
    bool visible = true;  ///< the window had an image to draw into
    int width = 0, height = 0;
    int refreshes = 0;
    ui::Rect rom_button;

    u64 rate_since_ms = 0;
    int drawn_since = 0;
    int frame_rate = 0;  ///< pictures drawn in the last second
};

/// What stands between the picture and the pages: the ROM choice, or else the HUD and the arena's markers, which stay
/// while an iris closes, while the window is held black and while an art pack is made, under the making's own screen.
void draw_shell_layer(App& app, const ui::Surface& surface);

}  // namespace app
