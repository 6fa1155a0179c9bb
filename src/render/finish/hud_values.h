// The values and icons that the HUD shows over a picture, and the shift of the whole view.
#pragma once

#include "render/build.h"

namespace render {

struct HudState {
    int hud_count = 0;      ///< pictures in a row that could show the HUD, up to 3
    int shake_step = -1;    ///< -1: the screen is still
    int shake_trigger = 0;  ///< the hero's state at the previous picture
};

/// The shake of an explosion, outside the arena; the shift the build began with stands otherwise.
void shift_view(Build& build, HudState& state);

void fill_hud_values(Build& build, HudState& state);

}  // namespace render
