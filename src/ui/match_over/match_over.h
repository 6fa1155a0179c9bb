#pragma once

#include "render/overlay.h"
#include "ui/surface.h"

namespace ui {

/// The results of an arena match, over the whole picture. The animation follows from `results_age` alone.
void draw_match_over(const Surface& surface, const render::HudInfo& hud);

}  // namespace ui
